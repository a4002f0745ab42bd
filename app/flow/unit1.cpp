// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's flow: what each way in does in each phase of the quiz.
#include "flow/unit1.h"

#include "flow/accessibility.h"
#include "flow/boxes.h"
#include "flow/runguarded.h"
#include "flow/systemsettings.h"
#include "layout/form1.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStringView>
#include <QTimer>

namespace {

// The information boxes of the menu, one row per item. The acknowledgements
// begin with a space, as they always have.
struct InformationBox {
    QAction *layout::Form1::*item = nullptr;
    QStringView text;
};

// clang-format off
constexpr InformationBox informationBoxes[] = {
    {&layout::Form1::Pebble1,  u" Выражается благодарность Тучкину Глебу, за неограниченную "
                           u"информационную поддерржку"},
    {&layout::Form1::N5,       u" Огромная благодарность, за моральное и физическое содействие в "
                           u"построение программы, а так же за информационную и софтовую "
                           u"поддержку!!!"},
    {&layout::Form1::Lantern1, u" Благодарность за усилинную работу в областе издевательств над автором)"},
    {&layout::Form1::About1,   u"Эту программу написал Дробыш. Автор не несёт никакой ответственности "
                           u"за вред, который может причинить программа. Дополнительную "
                           u"информацию о программе можно получить у автора. Если вы заметили "
                           u"ошибку или что-то подобное, немедленно сообщите об этом учителю. "
                           u"Удачи в математических начинаниях!!!"},
};
// clang-format on

} // namespace

// ---- Construction -----------------------------------------------------------

TForm1::TForm1(SeedSource seedSource)
    : ui(std::make_unique<layout::Form1>()),
      seedSource(seedSource ? seedSource : &flow::calendarSeconds),
      separator(flow::regionalDecimalSeparator())
{
    flow::installAccessibility();
    ui->setupUi(this);
    describeForAccessibility();
    connectHandlers();
    guardFields();
    flow::runGuarded(this, [this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    // The controls go only after this, and the focus moves as they go: by
    // then there is no phase left to ask.
    disconnect(qApp, &QApplication::focusChanged, this, &TForm1::refuseFocus);
}

void TForm1::describeForAccessibility()
{
    // Labels keep their text as their accessible name; the description says
    // what the text is.
    ui->Edit1->setAccessibleName(QStringLiteral("Имя ученика"));
    for (std::size_t k = 0; k < ui->rows.size(); ++k) {
        const layout::ExampleRow &row = ui->rows[k];
        const int n = int(k) + 1;
        row.first->setAccessibleDescription(QStringLiteral("Пример %1, уменьшаемое").arg(n));
        row.second->setAccessibleDescription(QStringLiteral("Пример %1, вычитаемое").arg(n));
        row.mark->setAccessibleDescription(QStringLiteral("Пример %1, отметка").arg(n));
        row.correct->setAccessibleDescription(QStringLiteral("Пример %1, правильный ответ").arg(n));
    }
    ui->Label13->setAccessibleDescription(QStringLiteral("Имя ученика"));
    ui->Label10->setAccessibleDescription(QStringLiteral("Оценка"));
    ui->Label15->setAccessibleDescription(QStringLiteral("Комментарий к оценке"));
    ui->GroupBox1->setAccessibleName(QStringLiteral("Правильные ответы"));
    ui->GroupBox2->setAccessibleName(QStringLiteral("Оценка"));
    announcer = new flow::Announcer(centralWidget());
}

// ---- Ways in ----------------------------------------------------------------

template <class Signal, class Sender>
void TForm1::on(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *))
{
    connect(sender, signal, this, [this, sender, handler] {
        // A button on a covered page can still be pressed by synthetic
        // input or an accessibility action; it does nothing there.
        if (!reaches(sender))
            return;
        flow::runGuarded(this, [&] { (this->*handler)(sender); });
    });
}

void TForm1::connectHandlers()
{
    on(ui->Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(ui->Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(ui->Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(ui->Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    on(ui->N4, &QAction::triggered, &TForm1::N4Click);
    for (const InformationBox &box : informationBoxes)
        on(ui.get()->*box.item, &QAction::triggered, &TForm1::InformationClick);
    connect(qApp, &QApplication::focusChanged, this, &TForm1::refuseFocus);
    // An assistive tool can open a menu of the window behind an open box
    // too; it closes again before anything in it can be chosen.
    for (QMenu *menu : {ui->N1, ui->N3, ui->N8}) {
        connect(menu, &QMenu::aboutToShow, this, [menu] {
            if (QApplication::activeModalWidget())
                QMetaObject::invokeMethod(menu, &QMenu::hide, Qt::QueuedConnection);
        });
    }
}

void TForm1::guardFields()
{
    // An assistive tool can set the text of a field on a covered page, which
    // no focus guard sees; such a text does not stay.
    keepText(ui->Edit1);
    for (const layout::ExampleRow &row : ui->rows)
        keepText(row.answer);
}

void TForm1::keepText(QLineEdit *field)
{
    connect(field, &QLineEdit::textChanged, this, [this, field, kept = field->text()]() mutable {
        if (reaches(field))
            kept = field->text();
        else if (field->text() != kept)
            field->setText(kept);
    });
}

bool TForm1::reaches(const QObject *control) const
{
    // The timer runs the check behind an open box too.
    if (control == ui->Timer1)
        return true;
    const auto *widget = qobject_cast<const QWidget *>(control);
    // A box's own controls, and the popups of the menus, which are windows
    // of their own.
    if (widget && widget->window() != this)
        return true;
    // Every box is modal to the whole program. Qt holds back the input
    // events meant for the window behind it, but not what an assistive tool
    // does without them: pressing a button, choosing a menu item, setting a
    // field's text or moving the focus.
    if (QApplication::activeModalWidget())
        return false;
    if (!widget)
        return true; // the menu: its steps decide
    // The check button is gone once the check has run.
    if (widget == ui->Button1 && flow::checked(current))
        return false;
    const bool covered = flow::covered(current);
    if (widget == ui->GroupBox || ui->GroupBox->isAncestorOf(widget))
        return covered;
    if (widget == ui->GroupBox4 || ui->GroupBox4->isAncestorOf(widget))
        return !covered;
    return true;
}

void TForm1::refuseFocus(QWidget *old, QWidget *now)
{
    // Keys go where the focus is: a control on a covered page never gets it,
    // whoever asks.
    if (!now || reaches(now))
        return;
    if (old && old->window() == this && reaches(old))
        old->setFocus(Qt::OtherFocusReason);
    else
        now->clearFocus();
}

bool TForm1::advance(flow::Step step)
{
    const Phase next = flow::after(current, step);
    if (next == current)
        return false;
    current = next;
    showPhase();
    return true;
}

void TForm1::showPhase()
{
    const bool covered = flow::covered(current);
    const bool checked = flow::checked(current);
    // Hidden and stopped first, so that nothing passes the focus to a
    // control that is going, and the timer cannot come after a press.
    if (!covered)
        hideWithoutPassingFocus(ui->GroupBox);
    if (checked) {
        hideWithoutPassingFocus(ui->Button1);
        ui->Timer1->stop();
    }
    ui->GroupBox4->setVisible(!covered);
    ui->GroupBox1->setVisible(checked || current == Phase::Revealed);
    ui->GroupBox2->setVisible(checked);
}

void TForm1::hideWithoutPassingFocus(QWidget *widget)
{
    // Qt would hand the focus on to the next control; the window keeps it.
    if (QWidget *focused = QApplication::focusWidget();
        focused && (focused == widget || widget->isAncestorOf(focused))) {
        focused->clearFocus();
    }
    widget->hide();
}

// ---- Handlers ---------------------------------------------------------------

void TForm1::FormCreate(QObject *)
{
    showPhase();
    writeExamples(seedSource());
    ui->Timer1->start();
}

void TForm1::writeExamples(std::uint32_t seed)
{
    examples = quiz::drawExamples(seed);
    for (std::size_t k = 0; k < ui->rows.size(); ++k) {
        const layout::ExampleRow &row = ui->rows[k];
        const quiz::ExampleRule &rule = quiz::exampleRules[k];
        row.first->setText(quiz::numberText(examples[k].first, rule.first.pattern, separator));
        row.second->setText(quiz::numberText(examples[k].second, rule.second.pattern, separator));
        // A screen reader names each field by its example.
        row.answer->setAccessibleName(
            flow::exampleName(int(k) + 1, row.first->text(), row.second->text()));
    }
}

quiz::Answers TForm1::writeCorrectAnswers()
{
    // From the drawn values, not from the labels: the operands on screen keep
    // the separator they were written with, the answers take the one in force.
    quiz::Answers texts;
    for (std::size_t k = 0; k < ui->rows.size(); ++k) {
        texts[k] = quiz::correctAnswer(examples[k], quiz::exampleRules[k].answer, separator);
        ui->rows[k].correct->setText(texts[k]);
    }
    return texts;
}

void TForm1::Button1Click(QObject *)
{
    check();
}

void TForm1::Timer1Timer(QObject *)
{
    check();
}

void TForm1::check()
{
    if (!advance(flow::Step::Check))
        return;
    ui->Label13->setText(ui->Edit1->text());
    quiz::Answers typed;
    for (std::size_t k = 0; k < ui->rows.size(); ++k)
        typed[k] = ui->rows[k].answer->text();
    result = quiz::resultFor(typed, writeCorrectAnswers());
    for (std::size_t k = 0; k < ui->rows.size(); ++k)
        ui->rows[k].mark->setText(quiz::markText(result.marks[k]));
    ui->Label10->setText(result.grade.text);
    ui->Label15->setText(result.grade.comment);
    describeAnswers();
    if (!flow::covered(current))
        announceResult();
}

void TForm1::Button2Click(QObject *)
{
    if (!advance(flow::Step::Uncover))
        return;
    describeAnswers();
    // A result reached behind the welcome page is spoken once it shows.
    if (flow::checked(current))
        announceResult();
}

void TForm1::N4Click(QObject *)
{
    const Phase before = current;
    if (!advance(flow::Step::Reveal))
        return;
    if (before == Phase::Welcome)
        writeCorrectAnswers();
    describeAnswers();
    if (flow::checked(current))
        announceResult();
}

void TForm1::Button3Click(QObject *)
{
    flow::showWarningBox(this,
                         QStringLiteral("Программа будет закрыта, весь результат - УТЕРЯН!!!"));
    close();
}

void TForm1::InformationClick(QObject *Sender)
{
    for (const InformationBox &box : informationBoxes) {
        if (ui.get()->*box.item == Sender)
            flow::showInformationBox(this, box.text.toString());
    }
}

void TForm1::describeAnswers()
{
    using flow::Shown;
    const Shown shown = flow::checked(current)       ? Shown::Checked
                        : current == Phase::Revealed ? Shown::Revealed
                                                     : Shown::Example;
    for (std::size_t k = 0; k < ui->rows.size(); ++k) {
        const layout::ExampleRow &row = ui->rows[k];
        row.answer->setAccessibleName(flow::answerFieldName(
            shown, {int(k) + 1, row.first->text(), row.second->text(), row.answer->text(),
                    row.mark->text(), row.correct->text()}));
    }
}

void TForm1::announceResult()
{
    announcer->announce(flow::resultText(result.grade.text, result.grade.comment, result.right,
                                         int(ui->rows.size())));
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        separator = flow::regionalDecimalSeparator();
    QMainWindow::changeEvent(event);
}
