// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/boxes.h"
#include "flow/systemsettings.h"
#include "formtesting.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>

using namespace formtesting;

// Tests the menu's commands: revealing the right answers, and the message boxes with their texts,
// layout and hold on the window behind them. Actions are found by object name and triggered. A box
// runs its own event loop until it is answered, so a BoxWatcher has to exist before the box opens,
// and what it saw is compared after the trigger returns. Layout is read from the watcher's
// callback, while the box is still open.
class TestCommands : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void revealOnTheWelcomePage();
    void revealLaterChangesNothing_data();
    void revealLaterChangesNothing();
    void revealAfterTheTimedCheck();
    void informationBoxes_data();
    void informationBoxes();
    void informationBoxLayout_data();
    void informationBoxLayout();
    void boxesWithIcons_data();
    void boxesWithIcons();
    void aBoxHoldsBackAssistiveTools_data();
    void aBoxHoldsBackAssistiveTools();

private:
    QStringList correctTexts() const;
};

QStringList TestCommands::correctTexts() const
{
    // The right answers as shown, in row order, so that two states can be compared as whole lists.
    QStringList texts;
    for (const Controls::Row &row : ui.rows)
        texts << row.correct->text();
    return texts;
}

void TestCommands::revealOnTheWelcomePage()
{
    ui.N4->trigger();
    // A reveal leaves the welcome page and shows the answers, but it is no check: the grade panel
    // stays hidden, the timer runs on and the check button remains.
    QVERIFY(ui.GroupBox->isHidden());
    QVERIFY(!ui.GroupBox1->isHidden());
    QVERIFY(ui.GroupBox2->isHidden());
    QVERIFY(!ui.Button1->isHidden());
    QVERIFY(ui.Timer1->isActive());
    const auto rows = ui.rows;
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(rows[k].correct->text(), fixedAnswer(k));
        QVERIFY(rows[k].mark->text().isEmpty());
        QVERIFY(rows[k].answer->text().isEmpty());
    }
    QVERIFY(ui.Label13->text().isEmpty());
    QVERIFY(ui.Label10->text().isEmpty());

    // The check still works afterwards and writes the same texts.
    const QStringList revealed = correctTexts();
    // Copies one revealed answer into its row. One right of ten still earns the lowest grade,
    // while that row's mark shows that the check accepts the very text it reveals.
    rows[8].answer->setText(revealed[8]);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(correctTexts(), revealed);
    QCOMPARE(rows[8].mark->text(), QStringLiteral(" Отлично)!!!"));
    QCOMPARE(ui.Label10->text(), QStringLiteral("2..."));
}

void TestCommands::revealLaterChangesNothing_data()
{
    // After «Вперед» the first reveal already comes too late; in the other case it is the second
    // one that must do nothing.
    QTest::addColumn<bool>("revealFirst");
    QTest::newRow("after Вперед") << false;
    QTest::newRow("a second time") << true;
}

void TestCommands::revealLaterChangesNothing()
{
    QFETCH(bool, revealFirst);
    if (revealFirst)
        ui.N4->trigger();
    else
        QTest::mouseClick(ui.Button2, Qt::LeftButton);
    // Recorded rather than fixed, because the two cases differ: the panel is still hidden after
    // «Вперед» and already shown after a reveal.
    const bool panelShown = !ui.GroupBox1->isHidden();
    const QStringList before = correctTexts();
    // Clear one label: a second reveal would write it again.
    ui.label(35)->setText(QString());
    ui.N4->trigger();
    QCOMPARE(!ui.GroupBox1->isHidden(), panelShown);
    QVERIFY(ui.label(35)->text().isEmpty());
    QVERIFY(!ui.Button1->isHidden());
    // Only the first five rows are compared, since the label emptied above would differ from its
    // earlier text once the answers had been revealed.
    QCOMPARE(correctTexts().mid(0, 5), before.mid(0, 5));
}

void TestCommands::revealAfterTheTimedCheck()
{
    ui.Timer1->start(1);
    QTRY_VERIFY(ui.Button1->isHidden());
    const QStringList checked = correctTexts();
    const QString grade = ui.Label10->text();
    // Here the command only uncovers the result that the timer produced: texts, grade and marks
    // must stay as the check wrote them.
    ui.N4->trigger();
    QVERIFY(ui.GroupBox->isHidden());
    QVERIFY(!ui.GroupBox2->isHidden());
    QCOMPARE(correctTexts(), checked);
    QCOMPARE(ui.Label10->text(), grade);
    QCOMPARE(ui.label(50)->text(), QStringLiteral("не верно"));
}

void TestCommands::informationBoxes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::Key>("key");
    const struct {
        const char *item;
        QString text;
    } boxes[] = {
        {"Pebble1", QStringLiteral(" Выражается благодарность Тучкину Глебу, за неограниченную "
                                   "информационную поддерржку")},
        {"N5", QStringLiteral(" Огромная благодарность, за моральное и физическое содействие в "
                              "построение программы, а так же за информационную и софтовую "
                              "поддержку!!!")},
        {"Lantern1", QStringLiteral(" Благодарность за усилинную работу в областе издевательств "
                                    "над автором)")},
        {"About1", QStringLiteral("Эту программу написал Дробыш. Автор не несёт никакой "
                                  "ответственности за вред, который может причинить программа. "
                                  "Дополнительную информацию о программе можно получить у "
                                  "автора. Если вы заметили ошибку или что-то подобное, "
                                  "немедленно сообщите об этом учителю. Удачи в математических "
                                  "начинаниях!!!")}};
    // Each of the four boxes is closed once by Enter and once by Escape, which makes eight cases.
    for (const auto &box : boxes) {
        QTest::addRow("%s, Enter", box.item) << box.item << box.text << Qt::Key_Return;
        QTest::addRow("%s, Escape", box.item) << box.item << box.text << Qt::Key_Escape;
    }
}

void TestCommands::informationBoxes()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(Qt::Key, key);
    BoxWatcher watcher(key);
    // Returns only after the watcher has closed the box, so the list of seen boxes is complete on
    // the next line.
    form->findChild<QAction *>(item)->trigger();
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    const SeenBox &box = watcher.seen.front();
    QCOMPARE(box.title, QStringLiteral("Математика 5-6кл.(v1.0)"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, 1);
    // The theme may put a mnemonic ampersand into the caption, which is no part of the word.
    QCOMPARE(QString(box.buttonText).remove(u'&'), QStringLiteral("OK"));
    QVERIFY(box.closed);
    const QRect screen = form->screen()->availableGeometry();
    // The text may take up to half the screen; the 60 pixels leave room for the box's margins. On
    // a screen 1280 wide that allows 700.
    QVERIFY2(box.geometry.width() <= screen.width() / 2 + 60,
             qPrintable(QString::number(box.geometry.width())));
    // Two pixels of play, because halving odd sizes rounds.
    QVERIFY(qAbs(box.geometry.center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(box.geometry.center().y() - screen.center().y()) <= 2);
    // Nothing of the quiz changes.
    QVERIFY(!ui.GroupBox->isHidden());
    QVERIFY(ui.GroupBox1->isHidden());
}

namespace {

// What a shown box's message and button look like, read while it is open.
struct BoxLayout {
    // The defaults are chosen so that a box that was never read fails: the empty rectangle starts
    // at 0 and not at -1, the button seems to have an icon, and the box's own icon seems missing.
    QRect message;
    int lineSpacing = 0;
    int leftMargin = -1;
    bool buttonHasIcon = true;
    bool iconShown = false;
};

// Desktops whose theme puts icons on dialog buttons, as the generic Unix one
// does; the offscreen platform's does not.
class IconButtonsStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        // Only this hint is forced; every other question goes on to the wrapped style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

struct WithIconButtons {
    // The name is kept before the style is replaced, because QApplication deletes the old style
    // object and only its name can bring it back.
    WithIconButtons() : previous(QApplication::style()->name())
    {
        // Wraps a fresh instance, not the current style: the proxy owns its base, and QApplication
        // owns the proxy.
        QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(previous)));
    }
    // Setting the style by name also deletes the proxy. An object of this type must therefore
    // outlive the box under test.
    ~WithIconButtons() { QApplication::setStyle(previous); }
    QString previous;
};

BoxLayout layoutOfOpenBox()
{
    BoxLayout seen;
    // Without an open message box the defaults go back unchanged, and the caller's comparisons
    // fail on them.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return seen;
    // Qt gives the text label inside a message box this object name; it is the way to reach the
    // label, which QMessageBox does not hand out.
    if (const auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        seen.message = message->geometry();
        seen.lineSpacing = message->fontMetrics().lineSpacing();
    }
    seen.leftMargin = box->layout()->contentsMargins().left();
    seen.buttonHasIcon = !box->buttons().isEmpty() && !box->buttons().front()->icon().isNull();
    // The label alone is not enough: it has to be visible and carry a picture to count as an icon.
    if (const auto *icon = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")))
        seen.iconShown = icon->isVisible() && !icon->pixmap().isNull();
    return seen;
}

} // namespace

void TestCommands::informationBoxLayout_data()
{
    // oneLine tells whether the text fits into half the screen, so it holds for the screen width
    // that the test verifies first.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("Pebble fits on one line") << "Pebble1" << true;
    QTest::newRow("Бублик wraps at half the screen") << "N5" << false;
    QTest::newRow("Lantern fits on one line") << "Lantern1" << true;
    QTest::newRow("About wraps at half the screen") << "About1" << false;
}

void TestCommands::informationBoxLayout()
{
    QFETCH(QString, item);
    QFETCH(bool, oneLine);
    const int halfScreen = form->screen()->availableGeometry().width() / 2;
    // Checks the premise of the cases: which texts wrap depends on this width, so another screen
    // fails here and not in a puzzling line count.
    QCOMPARE(halfScreen, 640);
    const WithIconButtons style;
    BoxLayout seen;
    // Reads the layout first and then returns true, which lets the watcher close the box.
    BoxWatcher watcher(Qt::Key_Return, [&seen] {
        seen = layoutOfOpenBox();
        return true;
    });
    form->findChild<QAction *>(item)->trigger();
    QCOMPARE(watcher.seen.size(), std::size_t(1));

    const QString width = QString::number(seen.message.width());
    QVERIFY2(seen.message.width() <= halfScreen, qPrintable(width));
    // Divides with rounding: at a line spacing of 15, a label 17 high gives (17 + 7) / 15 = 1 line
    // and one 45 high gives 3. qMax avoids a division by zero if no box was read.
    const int lines = (seen.message.height() + seen.lineSpacing / 2) / qMax(1, seen.lineSpacing);
    if (oneLine) {
        QCOMPARE(lines, 1);
    } else {
        QVERIFY2(lines > 1, qPrintable(QString::number(lines)));
        // A wrapped message takes the whole block, not the box's own narrower one.
        QVERIFY2(seen.message.width() > halfScreen - 40, qPrintable(width));
    }
    // With no icon the text begins right at the margin; an empty icon column would push it further
    // in.
    QCOMPARE(seen.message.left(), seen.leftMargin);
    QVERIFY(!seen.iconShown);
    QVERIFY(!seen.buttonHasIcon);
}

void TestCommands::boxesWithIcons_data()
{
    QTest::addColumn<bool>("warning");
    QTest::newRow("warning box") << true;
    QTest::newRow("error box") << false;
}

void TestCommands::boxesWithIcons()
{
    QFETCH(bool, warning);
    const WithIconButtons style;
    BoxLayout seen;
    BoxWatcher watcher(Qt::Key_Return, [&seen] {
        seen = layoutOfOpenBox();
        return true;
    });
    // These boxes are opened directly, without a menu action or a button; either call returns only
    // once its box is answered.
    if (warning)
        flow::showWarningBox(form.get(), QStringLiteral("Программа будет закрыта"));
    else
        flow::showErrorBox(form.get(), QStringLiteral("Ошибка"));
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QCOMPARE(watcher.seen.front().icon, warning ? QMessageBox::Warning : QMessageBox::Critical);
    QVERIFY(seen.iconShown);
    // The text stands right of the icon, the plain button below both.
    QVERIFY(seen.message.left() > seen.leftMargin + 16);
    QVERIFY(!seen.buttonHasIcon);
}

namespace {

// What an assistive tool finds in the window: everything, whether shown or
// not, by the name it reads.
QAccessibleInterface *accessibleNamed(QAccessibleInterface *node, const QString &name)
{
    if (!node)
        return nullptr;
    // Searches depth first, a node before its children, so the first of several equal names wins.
    // Mnemonic ampersands are dropped before comparing.
    if (node->text(QAccessible::Name).remove(u'&') == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *found = accessibleNamed(node->child(i), name))
            return found;
    }
    return nullptr;
}

QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

void TestCommands::aBoxHoldsBackAssistiveTools_data()
{
    // The opener is a name looked up in the accessible tree, while the tool is matched word for
    // word in act below. A tool without a branch there would do nothing, and its case would pass
    // without testing anything.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("tool");
    QTest::newRow("About, then Бублик chosen") << "About..."
                                               << "choose Бублик";
    QTest::newRow("About, then Вперед pressed") << "About..."
                                                << "press Вперед!!!";
    QTest::newRow("About, then Благодарности opened") << "About..."
                                                      << "open Благодарности";
    QTest::newRow("About, then a name set") << "About..."
                                            << "set the name";
    QTest::newRow("About, then the name field focused") << "About..."
                                                        << "focus the name";
    QTest::newRow("Завершить, then Завершить again") << "Завершить"
                                                     << "press Завершить";
}

void TestCommands::aBoxHoldsBackAssistiveTools()
{
    QFETCH(QString, opener);
    QFETCH(QString, tool);
    QAccessibleInterface *window = accessibleOf(form.get());
    // Presses whatever carries the name. An entry that offers no press, such as a menu title, is
    // asked to show its menu instead. A name that is not found fails the test but returns only
    // from this lambda.
    const auto press = [window](const QString &name) {
        QAccessibleInterface *node = accessibleNamed(window, name);
        QVERIFY2(node && node->actionInterface(), qPrintable(name));
        const QStringList actions = node->actionInterface()->actionNames();
        node->actionInterface()->doAction(
            actions.contains(QAccessibleActionInterface::pressAction())
                ? QAccessibleActionInterface::pressAction()
                : QAccessibleActionInterface::showMenuAction());
    };
    // «Завершить» belongs to the page behind the welcome page, so that page has to be left first.
    if (opener == QStringLiteral("Завершить"))
        QTest::mouseClick(ui.Button2, Qt::LeftButton);
    ui.Button2->setFocus();
    // The window's own focus widget, not the application's: while a box is open the application's
    // focus lies in the box, but the window remembers its own.
    QWidget *focusedBefore = form->focusWidget();
    auto *thanks = form->findChild<QMenu *>(QStringLiteral("N3"));

    const auto act = [&] {
        if (tool == QStringLiteral("choose Бублик"))
            press(QStringLiteral("Бублик"));
        else if (tool == QStringLiteral("press Вперед!!!"))
            press(QStringLiteral("Вперед!!!"));
        else if (tool == QStringLiteral("open Благодарности"))
            press(QStringLiteral("Благодарности"));
        else if (tool == QStringLiteral("set the name"))
            accessibleOf(ui.Edit1)->editableTextInterface()->insertText(0, QStringLiteral("Вася"));
        else if (tool == QStringLiteral("focus the name"))
            accessibleOf(ui.Edit1)->actionInterface()->doAction(
                QAccessibleActionInterface::setFocusAction());
        else if (tool == QStringLiteral("press Завершить"))
            press(QStringLiteral("Завершить"));
    };
    // The watcher asks its condition again and again: posted keeps the action from being queued
    // twice, and acted tells that it has begun. Both are captured by reference, so they are
    // declared before the watcher and outlive it.
    bool posted = false;
    bool acted = false;
    // Limits the wait for the button and the menu, so that a control that never settles cannot
    // keep the box open for good.
    const QDeadlineTimer settling(5000);
    BoxWatcher watcher(Qt::Key_Escape, [&] {
        // Acts from an event of its own, so that a second box, if one opened,
        // would be answered too rather than hang the test.
        if (!posted) {
            posted = true;
            QTimer::singleShot(0, form.get(), [&] {
                acted = true;
                act();
            });
            return false;
        }
        // The watcher's own timer may come first on a busy machine: the box
        // stays until the action has begun. A pressed button clicks a moment
        // later, and an opened menu is closed again from the event loop: the
        // box stays until both have had their turn too.
        if (!acted)
            return false;
        // True once neither button is held down and the menu is closed again, which means the
        // action has had its full effect behind the box.
        return (!ui.Button2->isDown() && !ui.Button3->isDown() && !thanks->isVisible()) ||
               settling.hasExpired();
    });
    press(opener);
    // An accessible button press clicks from a later event, so the box may not have opened when
    // press returns.
    QTRY_VERIFY(acted && watcher.seen.size() >= 1);
    QTest::qWait(0);
    // Exactly one box: the tool's action must not have opened a second on top of the first,
    // neither the one from «Бублик» nor another warning.
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(!QApplication::activePopupWidget());
    // Holds for every case and catches the one that tried to insert a name.
    QVERIFY(ui.Edit1->text().isEmpty());
    if (opener == QStringLiteral("About...")) {
        // Behind About nothing has moved: the welcome page still shows, the window is open, and
        // the focus stays where it was, also after the attempt to focus the name field.
        QVERIFY(!ui.GroupBox->isHidden());
        QVERIFY(form->isVisible());
        QCOMPARE(form->focusWidget(), focusedBefore);
    } else {
        // The one warning closes the window.
        QTRY_VERIFY(!form->isVisible());
    }
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
