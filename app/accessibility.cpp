// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "grading.h"
#include "unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace accessibility {

namespace {

// A pasted page of text as an answer would drown everything said after it.
constexpr qsizetype longestSpokenAnswer = 60;

// Closes a phrase so that the next one is heard as a new sentence: "5" becomes "5.", while an
// empty text or one already ending in "!" stays as it is.
QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back().isLetterOrNumber())
        return text + QLatin1Char('.');
    return text;
}

class AnnouncerAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Announcer *>(widget())->text();
        return {};
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    // Qt asks with a class name, and a null return leaves the object to other factories or to Qt's
    // own handling.
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new AnnouncerAccessible(static_cast<Announcer *>(object));
    return nullptr;
}

bool checked(const TForm1 &form)
{
    // The hidden state of Button1 is the only record of a finished check. isHidden() tells an
    // explicit hide, so a window not yet shown does not count as checked.
    return form.Button1->isHidden();
}

void describeAnswers(const TForm1 &form)
{
    const auto &rows = form.exampleRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TForm1::ExampleRow &row = rows[k];
        const QString example = exampleName(int(k) + 1, row.first->text(), row.second->text());
        // The bare example is the fallback, so a row neither checked nor revealed gives no answer
        // away.
        QString name = example;
        if (checked(form))
            name = checkedFieldName(example, row.answer->text(), row.mark->text(),
                                    row.correct->text());
        else if (!row.correct->text().isEmpty())
            name = revealedFieldName(example, row.correct->text());
        row.answer->setAccessibleName(name);
    }
}

void announceResult(const TForm1 &form)
{
    const QString right = quiz::markText(quiz::Mark::Right);
    int score = 0;
    // Each comparison adds 0 or 1, so the score follows the marks on display and nothing is graded
    // again.
    for (const TForm1::ExampleRow &row : form.exampleRows())
        score += row.mark->text() == right;
    if (auto *announcer = form.findChild<Announcer *>())
        announcer->announce(resultText(form.Label10->text(), form.Label15->text(), score,
                                       int(form.exampleRows().size())));
}

} // namespace

QString exampleName(int row, const QString &first, const QString &second)
{
    // The operands go in with one call, so a "%" sequence inside the first is not taken for a
    // placeholder.
    return QStringLiteral("Пример %1: %2 \u2212 %3").arg(row).arg(first, second);
}

QString checkedFieldName(const QString &example, const QString &typed, const QString &mark,
                         const QString &correct)
{
    QString answer = QStringLiteral("ответа нет");
    if (!typed.isEmpty()) {
        answer = QStringLiteral("ответ ") + typed.left(longestSpokenAnswer);
        // 60 characters are spoken whole; 61 become the first 60 and an ellipsis.
        if (typed.size() > longestSpokenAnswer)
            answer += QChar(0x2026);
    }
    return QStringLiteral("%1, %2, %3, правильно %4").arg(example, answer, mark.trimmed(), correct);
}

QString revealedFieldName(const QString &example, const QString &correct)
{
    return QStringLiteral("%1, правильно %2").arg(example, correct);
}

QString resultText(const QString &grade, const QString &comment, int right, int of)
{
    // arg() fills the lowest number left, so the order of calls matters: "5", "Молодец!", 4 and 5
    // give "Оценка 5. Молодец! Верно 4 из 5."
    return QStringLiteral("Оценка %1 %2 Верно %3 из %4.")
        .arg(withFullStop(grade.trimmed()), withFullStop(comment.trimmed()))
        .arg(right)
        .arg(of);
}

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    // installFactory returns nothing, so the comma supplies the value; the static makes it run
    // once, however many announcers are created.
    static const bool installed = (QAccessible::installFactory(&accessibleFor), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    // Nothing to see or click: it only exists for the screen reader.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString &text)
{
    // Showing a visible widget does nothing, hence the hide first. The text is stored before
    // show(), as the screen reader may ask for it then.
    hide();
    spoken = text;
    show();
}

void prepare(TForm1 &form)
{
    form.GroupBox1->setAccessibleName(QStringLiteral("Правильные ответы"));
    form.GroupBox2->setAccessibleName(QStringLiteral("Оценка"));
    // Owned by the central widget; announceResult finds it by type.
    new Announcer(form.centralWidget());
}

void afterCheck(TForm1 &form)
{
    describeAnswers(form);
    // The result needs both the check and a hidden GroupBox; whichever comes second speaks it,
    // here or in afterUncover.
    if (form.GroupBox->isHidden())
        announceResult(form);
}

void afterUncover(TForm1 &form)
{
    describeAnswers(form);
    if (checked(form))
        announceResult(form);
}

} // namespace accessibility
