// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told, read from the accessible interfaces that
// Qt's bridges carry. Qt sends its accessibility events only to a screen
// reader, never offscreen: what the announcer hands on is counted instead,
// and the desktop and Windows stages hear what reaches the readers.
#include "flow/accessibility.h"
#include "formtesting.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace formtesting;

namespace {

// Asks Qt for the interface a bridge would use and reads its name. An object without an interface
// gives a visible marker instead of a null dereference, so the comparison fails with that text in
// its message.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

// Drives the form by mouse, keyboard, timer and accessible interface, then compares two things:
// the sentences its announcer emits and the names its fields carry. initForm hooks the announcer
// up to the spoken list, which the tests read afterwards. The last test crosses form phases with
// ways of acting on a control: reach() brings the form to a phase, and snapshot() taken before and
// after shows whether a refused action left a trace.
class TestAccessibility : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void resultSpokenAtTheCheck_data();
    void resultSpokenAtTheCheck();
    void timedCheckWhileTyping();
    void resultBehindTheWelcomePage_data();
    void resultBehindTheWelcomePage();
    void answerFieldsAfterTheCheck();
    void answerFieldsAfterTheReveal();
    void ownNames();
    void everyWayInAsksThePhase_data();
    void everyWayInAsksThePhase();

private:
    void initForm() override;
    QStringList announcements() const;
    void typeAnswers(int right);
    // Announced texts in order of arrival. everyWayInAsksThePhase empties it once more after
    // reaching its phase, so that only the tried action counts.
    QStringList spoken;
};

void TestAccessibility::initForm()
{
    spoken.clear();
    // A missing announcer ends only this function: the failure is recorded and the connection
    // below is not made.
    auto *announcer = form->findChild<flow::Announcer *>();
    QVERIFY(announcer);
    // The lambda runs directly at the emit, so a test can compare right after a click without
    // turning the event loop. The test object as context ends the connection with either side.
    connect(announcer, &flow::Announcer::announced, this,
            [this](const QString &text) { spoken << text; });
}

QStringList TestAccessibility::announcements() const
{
    return spoken;
}

void TestAccessibility::typeAnswers(int right)
{
    // Fills rows 0 to right - 1 and leaves the others empty: with right = 8, rows 8 and 9 stay
    // blank and the check counts 8 of 10. The index is unchecked, so right must not exceed the
    // number of rows.
    const auto &rows = ui.rows;
    for (int k = 0; k < right; ++k)
        rows[std::size_t(k)].answer->setText(fixedAnswer(k));
}

void TestAccessibility::resultSpokenAtTheCheck_data()
{
    // Each case gives the whole sentence, made of grade, remark and count, so a change in any of
    // the three, or in their order, fails.
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("ten") << 10 << QStringLiteral("Оценка 5=) МОЛОДЕЦ!!! Верно 10 из 10.");
    QTest::newRow("nine") << 9 << QStringLiteral("Оценка 4. Не плохо=)! Верно 9 из 10.");
    QTest::newRow("eight") << 8 << QStringLiteral("Оценка 3. у меня так же... Верно 8 из 10.");
    QTest::newRow("none") << 0
                          << QStringLiteral(
                                 "Оценка 2... эх!.. вот я в ваши годы... Верно 0 из 10.");
}

void TestAccessibility::resultSpokenAtTheCheck()
{
    QFETCH(int, right);
    QFETCH(QString, spoken);
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    typeAnswers(right);
    // The check hides this button while it holds the focus, which is what gives the focus
    // comparisons further down their point.
    ui.Button1->setFocus();
    QVERIFY(announcements().isEmpty());
    QTest::keyClick(ui.Button1, Qt::Key_Space);
    // Comparing the whole list also proves that the sentence came once, not twice.
    QCOMPARE(announcements(), QStringList{spoken});

    // Nothing a sighted pupil sees moves: the focus is nowhere, the first
    // Tab goes to «Завершить», and the announcer shows nothing.
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(form.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.Button3);
    auto *announcer = form->findChild<flow::Announcer *>();
    QVERIFY(announcer);
    QVERIFY(announcer->size().isEmpty());
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
}

void TestAccessibility::timedCheckWhileTyping()
{
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    const auto &rows = ui.rows;
    rows[4].answer->setFocus();
    typeText(rows[4].answer, QStringLiteral("1"));
    // Starting the timer again with 1 ms replaces its running interval. The check then runs inside
    // the event loop that QTRY_VERIFY turns, and the hidden check button is the sign that it has
    // run.
    ui.Timer1->start(1);
    QTRY_VERIFY(ui.Button1->isHidden());
    QCOMPARE(announcements(),
             QStringList{QStringLiteral("Оценка 2... эх!.. вот я в ваши годы... Верно 0 из 10.")});
    // The pupil's field keeps the focus and the typing.
    QCOMPARE(QApplication::focusWidget(), rows[4].answer);
}

void TestAccessibility::resultBehindTheWelcomePage_data()
{
    // The two ways off the welcome page; either one has to release the result that was held back
    // behind it.
    QTest::addColumn<bool>("byReveal");
    QTest::newRow("Вперед") << false;
    QTest::newRow("Читерство") << true;
}

void TestAccessibility::resultBehindTheWelcomePage()
{
    QFETCH(bool, byReveal);
    ui.Timer1->start(1);
    QTRY_VERIFY(ui.Button1->isHidden());
    // The check has already run here, but its result is still covered by the page, so nothing may
    // have been spoken yet.
    QVERIFY2(announcements().isEmpty(), qPrintable(announcements().join(u'|')));
    if (byReveal)
        ui.N4->trigger();
    else
        QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(announcements(),
             QStringList{QStringLiteral("Оценка 2... эх!.. вот я в ваши годы... Верно 0 из 10.")});
    // A reveal after the check keeps telling the marks.
    QVERIFY2(nameOf(ui.field("E20")).contains(QStringLiteral("ответа нет, не верно, правильно")),
             qPrintable(nameOf(ui.field("E20"))));
}

// Covers the four forms a checked field's name can take: a right answer, a wrong one, one too long
// to read out, and none at all.
void TestAccessibility::answerFieldsAfterTheCheck()
{
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    const auto &rows = ui.rows;
    const QString right = fixedAnswer(0);
    const QString second = fixedAnswer(1);
    rows[0].answer->setText(right);
    // One digit too many makes the answer wrong: 3,07 becomes 3,071.
    rows[1].answer->setText(second + QStringLiteral("1"));
    const QString pasted(500, u'7');
    rows[2].answer->setText(pasted);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);

    // Builds the common start of a field's name. The row index counts from 0 and the spoken number
    // from 1, so example(0) begins with «Пример 1».
    auto example = [&](int k) {
        return QStringLiteral("Пример %1: %2 \u2212 %3")
            .arg(k + 1)
            .arg(rows[std::size_t(k)].first->text(), rows[std::size_t(k)].second->text());
    };
    QCOMPARE(nameOf(rows[0].answer),
             example(0) + QStringLiteral(", ответ %1, Отлично)!!!, правильно %1").arg(right));
    QCOMPARE(nameOf(rows[1].answer),
             example(1) +
                 QStringLiteral(", ответ %1, не верно, правильно %2").arg(second + u'1', second));
    // Of the 500 pasted digits the name keeps the first 60 and an ellipsis, so a reader is not
    // made to speak them all.
    QCOMPARE(nameOf(rows[2].answer),
             example(2) + QStringLiteral(", ответ %1\u2026, не верно, правильно %2")
                              .arg(pasted.left(60), fixedAnswer(2)));
    for (int k = 3; k < 10; ++k) {
        QCOMPARE(nameOf(rows[std::size_t(k)].answer),
                 example(k) +
                     QStringLiteral(", ответа нет, не верно, правильно %1").arg(fixedAnswer(k)));
    }
    // Typing after the check changes no mark, so the field keeps telling
    // what was checked.
    rows[3].answer->setText(QStringLiteral("5"));
    QVERIFY(nameOf(rows[3].answer).contains(QStringLiteral("ответа нет")));
}

void TestAccessibility::answerFieldsAfterTheReveal()
{
    const auto &rows = ui.rows;
    // Before anything is revealed the name holds the example alone, without the right answer. Row
    // index 9 also shows the two-digit number.
    QCOMPARE(nameOf(rows[9].answer), QStringLiteral("Пример 10: %1 \u2212 %2")
                                         .arg(rows[9].first->text(), rows[9].second->text()));
    ui.N4->trigger();
    // No check has run, so each name gains the right answer but neither «ответа нет» nor a mark.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        QCOMPARE(nameOf(rows[k].answer),
                 QStringLiteral("Пример %1: %2 \u2212 %3, правильно %4")
                     .arg(k + 1)
                     .arg(rows[k].first->text(), rows[k].second->text(), fixedAnswer(int(k))));
    }
    // A reveal gives no grade, so there is no result to speak.
    QVERIFY(announcements().isEmpty());
}

void TestAccessibility::ownNames()
{
    // A line edit has no caption to take a name from, so this one must have been given its own.
    // nameOf strips nothing: an ampersand left in any of these names would fail the comparison.
    QCOMPARE(nameOf(ui.Edit1), QStringLiteral("Имя ученика"));
    QCOMPARE(nameOf(ui.Button2), QStringLiteral("Вперед!!!"));
    QCOMPARE(nameOf(ui.Button3), QStringLiteral("Завершить"));
    QCOMPARE(nameOf(ui.Button1), QStringLiteral("Проверка"));
    QCOMPARE(nameOf(ui.GroupBox1), QStringLiteral("Правильные ответы"));
    QCOMPARE(nameOf(ui.GroupBox2), QStringLiteral("Оценка"));
}

namespace {

// An assistive tool's press, text and focus, and the keyboard's and the
// pointer's input sent straight to the control.
enum class Action { Press, SetText, Focus, Key, Click };

// Brings a fresh window to a phase the way a pupil would.
bool reach(TForm1 &form, const Controls &ui, TForm1::Phase phase)
{
    using Phase = TForm1::Phase;
    // Every branch expects a form still on its welcome page. The phases are reached by acting on
    // the controls, so the form passes through its own transitions.
    switch (phase) {
    case Phase::Welcome:
        break;
    case Phase::CheckedCovered:
        // The timer expires while the welcome page still shows, which gives a checked form whose
        // result is covered.
        ui.Timer1->start(1);
        if (!QTest::qWaitFor([&ui] { return ui.Button1->isHidden(); }))
            return false;
        break;
    case Phase::Testing:
        QTest::mouseClick(ui.Button2, Qt::LeftButton);
        break;
    case Phase::Revealed:
        ui.N4->trigger();
        break;
    case Phase::Checked:
        QTest::mouseClick(ui.Button2, Qt::LeftButton);
        QTest::mouseClick(ui.Button1, Qt::LeftButton);
        break;
    }
    // A step that did not take effect gives false here and stops the caller, rather than letting
    // it test the wrong phase.
    return form.phase() == phase;
}

// What a refused action must leave as it was.
struct Snapshot {
    // The members are filled by position in snapshot(), so both must keep the same order. The
    // three flags are all bool: two of them swapped would still compile.
    TForm1::Phase phase = TForm1::Phase::Welcome;
    QWidget *focus = nullptr;
    bool timer = false, checkButtonHidden = false, welcomeHidden = false;
    QString grade, correct, answer, name;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const TForm1 &form, const Controls &ui)
{
    // Row 0 stands for all the rows because E20, the one answer field the cases act on, belongs to
    // it.
    return {form.phase(),
            QApplication::focusWidget(),
            ui.Timer1->isActive(),
            ui.Button1->isHidden(),
            ui.GroupBox->isHidden(),
            ui.Label10->text(),
            ui.rows[0].correct->text(),
            ui.rows[0].answer->text(),
            ui.Edit1->text()};
}

} // namespace

void TestAccessibility::everyWayInAsksThePhase_data()
{
    using Phase = TForm1::Phase;
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("answers");
    // Which controls a phase lets in: only those on the page that shows,
    // and the check button only until the check.
    const struct {
        Phase phase = Phase::Welcome;
        const char *name = nullptr;
        QStringList reachable;
    } phases[] = {
        {Phase::Welcome, "welcome", {"Button2", "Edit1"}},
        {Phase::CheckedCovered, "checked behind the welcome page", {"Button2", "Edit1"}},
        {Phase::Testing, "testing", {"Button3", "Button1", "E20"}},
        {Phase::Revealed, "revealed", {"Button3", "Button1", "E20"}},
        {Phase::Checked, "checked", {"Button3", "E20"}},
    };
    const struct {
        const char *control = nullptr;
        Action action = Action::Press;
        const char *name = nullptr;
    } ways[] = {
        {"Button3", Action::Press, "press on «Завершить»"},
        {"Button3", Action::Focus, "focus on «Завершить»"},
        {"Button1", Action::Press, "press on «Проверка»"},
        {"Button1", Action::Focus, "focus on «Проверка»"},
        {"E20", Action::SetText, "text into an answer field"},
        {"E20", Action::Focus, "focus on an answer field"},
        {"Button2", Action::Press, "press on «Вперед!!!»"},
        {"Button2", Action::Focus, "focus on «Вперед!!!»"},
        {"Edit1", Action::SetText, "text into the name field"},
        {"Edit1", Action::Focus, "focus on the name field"},
        {"Button3", Action::Key, "Space on «Завершить»"},
        {"Button3", Action::Click, "click on «Завершить»"},
        {"Button1", Action::Key, "Space on «Проверка»"},
        {"Button1", Action::Click, "click on «Проверка»"},
        {"E20", Action::Key, "typing into an answer field"},
        {"Button2", Action::Key, "Space on «Вперед!!!»"},
        {"Button2", Action::Click, "click on «Вперед!!!»"},
        {"Edit1", Action::Key, "typing into the name field"},
    };
    // Five phases times eighteen ways make ninety cases.
    for (const auto &phase : phases) {
        for (const auto &way : ways) {
            // The expectation depends on the control alone, not on the kind of action: Button1
            // must answer to press, focus, Space and click while testing, and to none of them once
            // checked.
            const bool answers = phase.reachable.contains(QLatin1String(way.control));
            QTest::addRow("%s, %s %s", phase.name, way.name, answers ? "acts" : "does nothing")
                << phase.phase << QString::fromLatin1(way.control) << way.action << answers;
        }
    }
}

void TestAccessibility::everyWayInAsksThePhase()
{
    using Phase = TForm1::Phase;
    QFETCH(Phase, phase);
    QFETCH(QString, control);
    QFETCH(Action, action);
    QFETCH(bool, answers);
    QVERIFY(reach(*form, ui, phase));
    QWidget *widget = ui.get(control.toLatin1().constData());
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    // Reaching the phase may itself have spoken a result, as the Checked one does.
    spoken.clear();
    const Snapshot before = snapshot(*form, ui);
    // Answers the warning that «Завершить» opens; left unanswered, the box would hold the test in
    // its own event loop.
    BoxWatcher watcher(Qt::Key_Return);

    // As an assistive tool acts: through the accessible interface alone.
    switch (action) {
    case Action::Press: {
        QVERIFY(iface->actionInterface());
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // Qt animates an accessible press: the button goes down now and is released from a later
        // event. Waiting for the release keeps the comparison from running before a click could
        // have had any effect. The release is expected in refusing phases too.
        QSignalSpy released(button, &QAbstractButton::released);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(released.count(), 1);
        break;
    }
    case Action::SetText:
        // Two edits in a row: the first replaces the text with 1,5 and the second inserts 2 at
        // position 0, so an accepting field ends with 21,5.
        iface->setText(QAccessible::Value, QStringLiteral("1,5"));
        QVERIFY(iface->editableTextInterface());
        iface->editableTextInterface()->insertText(0, QStringLiteral("2"));
        break;
    case Action::Focus:
        QVERIFY(iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        break;
    case Action::Key:
        if (qobject_cast<QLineEdit *>(widget))
            QTest::keyClicks(widget, QStringLiteral("7"));
        else
            QTest::keyClick(widget, Qt::Key_Space);
        break;
    case Action::Click:
        QTest::mouseClick(widget, Qt::LeftButton);
        break;
    }
    // Gives events that the action posted their turn before the state is compared.
    QCoreApplication::processEvents();

    if (!answers) {
        // A refusal must be complete: the same state, no box, no speech, and a window that is
        // still open.
        QCOMPARE(snapshot(*form, ui), before);
        QVERIFY(watcher.seen.empty());
        QVERIFY(spoken.isEmpty());
        QVERIFY(form->isVisible());
        return;
    }
    if (action == Action::Focus) {
        QCOMPARE(QApplication::focusWidget(), widget);
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(field->text(),
                 action == Action::SetText ? QStringLiteral("21,5") : QStringLiteral("7"));
    } else if (widget == ui.Button3) {
        QCOMPARE(watcher.seen.size(), std::size_t(1));
        QCOMPARE(watcher.seen.front().text,
                 QStringLiteral("Программа будет закрыта, весь результат - УТЕРЯН!!!"));
        QVERIFY(!form->isVisible());
    } else if (widget == ui.Button1) {
        // No case fills in an answer before the check, so the grade is the lowest one also after a
        // reveal.
        QCOMPARE(form->phase(), Phase::Checked);
        QCOMPARE(ui.Label10->text(), QStringLiteral("2..."));
        QCOMPARE(spoken.size(), 1);
    } else {
        // Only Button2 is left here, let in from the two phases that the welcome page covers.
        QVERIFY(!flow::covered(form->phase()));
        QVERIFY(!ui.GroupBox4->isHidden());
        // A result reached behind the page is spoken once, when it shows.
        QCOMPARE(spoken.size(), phase == Phase::CheckedCovered ? 1 : 0);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
