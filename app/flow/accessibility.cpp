// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/accessibility.h"

#include "layout/label.h"
#include "pictures/picture.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace flow {

namespace {

// A pasted page of text as an answer would drown everything said after it.
constexpr qsizetype longestSpokenAnswer = 60;

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back().isLetterOrNumber())
        return text + QLatin1Char('.');
    return text;
}

// Qt reads a bare widget by the caption of the panel around it; a screen
// reader must hear the label's own text, empty or not, and a picture only by
// the name it is given.
class PlainAccessible : public QAccessibleWidget
{
public:
    PlainAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (const auto *label = qobject_cast<const layout::Label *>(widget()))
            return label->text();
        return {};
    }
};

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
    if (className == QLatin1String(layout::Label::staticMetaObject.className()))
        return new PlainAccessible(static_cast<layout::Label *>(object), QAccessible::StaticText);
    if (className == QLatin1String(pictures::Picture::staticMetaObject.className()))
        return new PlainAccessible(static_cast<pictures::Picture *>(object), QAccessible::Graphic);
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new AnnouncerAccessible(static_cast<Announcer *>(object));
    return nullptr;
}

QString checkedFieldName(const QString &example, const QString &typed, const QString &mark,
                         const QString &correct)
{
    QString answer = QStringLiteral("ответа нет");
    if (!typed.isEmpty()) {
        answer = QStringLiteral("ответ ") + typed.left(longestSpokenAnswer);
        if (typed.size() > longestSpokenAnswer)
            answer += QChar(0x2026);
    }
    return QStringLiteral("%1, %2, %3, правильно %4").arg(example, answer, mark.trimmed(), correct);
}

QString revealedFieldName(const QString &example, const QString &correct)
{
    return QStringLiteral("%1, правильно %2").arg(example, correct);
}

} // namespace

void installAccessibility()
{
    static const bool installed = (QAccessible::installFactory(&accessibleFor), true);
    Q_UNUSED(installed);
}

QString exampleName(int row, const QString &first, const QString &second)
{
    return QStringLiteral("Пример %1: %2 \u2212 %3").arg(row).arg(first, second);
}

QString resultText(const QString &grade, const QString &comment, int right, int of)
{
    return QStringLiteral("Оценка %1 %2 Верно %3 из %4.")
        .arg(withFullStop(grade.trimmed()), withFullStop(comment.trimmed()))
        .arg(right)
        .arg(of);
}

QString answerFieldName(Shown shown, const FieldFacts &facts)
{
    const QString example = exampleName(facts.row, facts.first, facts.second);
    switch (shown) {
    case Shown::Checked:
        return checkedFieldName(example, facts.typed, facts.mark, facts.correct);
    case Shown::Revealed:
        return revealedFieldName(example, facts.correct);
    case Shown::Example:
        break;
    }
    return example;
}

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    installAccessibility();
    setObjectName(QStringLiteral("announcer"));
    // Nothing to see or click: it only exists for the screen reader.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString &text)
{
    spoken = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, text);
    QAccessible::updateAccessibility(&event);
#elif defined(Q_OS_WIN)
    // Qt 6.4's UI Automation ignores a widget being shown; a value change
    // whose value is text is its one way to a notification.
    QAccessibleValueChangeEvent event(this, text);
    QAccessible::updateAccessibility(&event);
#else
    hide();
    show();
#endif
    Q_EMIT announced(text);
}

} // namespace flow
