// SPDX-License-Identifier: GPL-3.0-or-later
#include "examples.h"
#include "flow/runguarded.h"
#include "flow/systemsettings.h"
#include "formtesting.h"
#include "layout/panels.h"
#include "layout/title.h"
#include "numbertext.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QMenuBar>
#include <QSignalSpy>

#include <stdexcept>

using namespace formtesting;

// Qt Test runs every private slot as a test of its own, except those ending in _data, which fill
// the table for the slot of the same name. The tests reach the window through form and its
// controls through ui, neither of which is declared here, so they come from the base class.
// Expected values are mostly literals, so a deliberate change to a caption, position or count has
// to be made here as well.
class TestForm : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void controls_data();
    void controls();
    void labelsFitTheirText();
    void pupilTextMayUseAnyFace();
    void stacking();
    void menu();
    void startState();
    void examplesFollowTheSeedAndSeparator_data();
    void examplesFollowTheSeedAndSeparator();
    void separatorFollowsTheLocale_data();
    void separatorFollowsTheLocale();
    void forwardByKey_data();
    void forwardByKey();
    void coveredPageOutOfReach_data();
    void coveredPageOutOfReach();
    void focusOrder_data();
    void focusOrder();
    void enterInAFieldPressesNothing();
    void finishWarnsThenCloses_data();
    void finishWarnsThenCloses();
    void accessibleTexts();
    void errorBoxText_data();
    void errorBoxText();
    void escapingErrorShowsTheBoxAndKeepsChanges();
};

void TestForm::window()
{
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    // Every control type knows its own class, so look-ups by type find it.
    QCOMPARE(form->metaObject()->className(), "TForm1");
    // findChildren searches the tree to its full depth and counts hidden children too, so one
    // label or picture added anywhere, even inside a panel, changes these numbers.
    QCOMPARE(form->findChildren<Picture *>().size(), 3);
    QCOMPARE(form->findChildren<Label *>().size(), 77);
    QCOMPARE(form->findChildren<layout::Page *>().size(), 2);
    QCOMPARE(form->windowTitle(), QStringLiteral("Математика для 5-6 классов"));
    // The 712 by 499 pixels are the area under the menu bar. The window itself is taller by at
    // least the bar's height, which is why the next check ties the central widget's top to that
    // height and not to a number.
    QCOMPARE(form->centralWidget()->size(), QSize(712, 499));
    QCOMPARE(form->centralWidget()->y(), form->menuBar()->height());
    // Equal limits are what make the window's size fixed; the missing maximize button checked
    // below belongs to the same rule.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!form->windowIcon().isNull());
    // An icon that was given a file name is not null even where that file cannot be read, so a
    // small bitmap is asked for to prove that the icon really draws.
    QVERIFY(!form->windowIcon().pixmap(16, 16).isNull());
    // The pages reach one pixel past the right and six past the bottom edge.
    QCOMPARE(ui.GroupBox->geometry(), QRect(0, 0, 713, 505));
    // Both pages have the same rectangle, so the welcome page covers the test page completely and
    // only stacking and hiding decide which one is seen.
    QCOMPARE(ui.GroupBox4->geometry(), QRect(0, 0, 713, 505));
}

// Each row is streamed in the order in which the columns are added, and controls() fetches the
// values by column name and type. A column that is added, moved or renamed has to change in the
// row helper and in the QFETCH lines together.
void TestForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("style"); // B, I, U letters
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("drawn"); // its text is drawn at start, not fixed

    const QColor black(0, 0, 0), red(255, 0, 0), grey(128, 128, 128);
    const QString serif = QStringLiteral("Times New Roman");
    const QString sans = QStringLiteral("MS Sans Serif");
    // Object names are plain ASCII and are converted as Latin-1, while the text arrives as a
    // QString built from a UTF-8 literal, which keeps the Cyrillic captions intact. The last
    // argument is left out for controls whose text is the same at every start.
    auto row = [&](const char *name, const char *parent, QPoint position, const QString &text,
                   const QString &family, int pixels, const char *style, const QColor &colour,
                   bool drawn = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << position
                            << text << family << pixels << QString::fromLatin1(style) << colour
                            << drawn;
    };
    // clang-format off
    row("Label2", "GroupBox", {128, 104}, " Не большое вступление, перед тем как начать,", serif, 19, "B", black);
    row("Label3", "GroupBox", {48, 128}, "Вам надо будет пройти тест, на вычитание десятичных дробей.", serif, 21, "B", black);
    row("Label4", "GroupBox", {64, 152}, "Вы будете должны вписать ответы в поле для ввода текста.", serif, 21, "B", black);
    row("Label5", "GroupBox", {280, 184}, "Важно!!!", serif, 32, "BIU", red);
    row("Label6", "GroupBox", {80, 224}, "Обязательно пишите в дробях не точку а запятую, например:", serif, 21, "B", black);
    row("Label7", "GroupBox", {88, 256}, "\"2,36 - 1,24 = 1,12\"  ", serif, 32, "BI", black);
    row("Label8", "GroupBox", {80, 304}, " нужно писать \"1,12\" а не \"1.12\"!!", serif, 32, "BI", black);
    row("Label12", "GroupBox", {472, 408}, "Введите ваше имя", serif, 16, "BI", black);
    row("Label17", "GroupBox", {264, 72}, "Приветствую!!!", serif, 24, "BIU", red);
    row("Button2", "GroupBox", {272, 352}, "Вперед!!!", serif, 21, "BIU", red);
    row("Edit1", "GroupBox", {472, 440}, "", serif, 13, "BI", grey);
    row("Label1", "GroupBox4", {48, 40}, "Вычислите результат и впишите его в поле для ввода ответа.", serif, 21, "BI", black);
    row("Label9", "GroupBox4", {40, 72}, "Примеры", serif, 16, "BI", black);
    row("Label11", "GroupBox4", {352, 72}, "Правильные ответы", serif, 16, "BI", black);
    row("Label13", "GroupBox4", {548, 264}, "", serif, 19, "", red);
    row("Label14", "GroupBox4", {544, 232}, "Решал(a):", serif, 19, "BI", black);
    row("Label16", "GroupBox4", {152, 8}, "Математические заданипя для 5-6 классов", serif, 21, "BIU", black);
    row("Button3", "GroupBox4", {360, 440}, "Завершить", serif, 19, "BIU", black);
    row("Button1", "GroupBox4", {192, 440}, "Проверка", serif, 19, "BIU", black);
    row("GroupBox2", "GroupBox4", {536, 296}, "Оценка", serif, 19, "BI", black);
    // Positions are relative to the parent: this label at 8, 24 inside GroupBox2, which itself
    // stands at 536, 296, appears at 544, 320 on the page.
    row("Label10", "GroupBox2", {8, 24}, "", serif, 96, "B", red);
    row("Label15", "GroupBox2", {4, 120}, "", serif, 16, "BI", black);
    row("GroupBox1", "GroupBox4", {392, 96}, "", serif, 19, "BI", red);
    // One row of each kind of the examples' controls, and the exceptions.
    row("L10", "GroupBox4", {19, 104}, "", serif, 19, "BI", black, true);
    // With the last argument true the empty text is only a filler: controls() then leaves the text
    // alone, and examplesFollowTheSeedAndSeparator compares the numbers drawn.
    row("L20", "GroupBox4", {123, 104}, "", serif, 19, "BI", black, true);
    row("E20", "GroupBox4", {192, 104}, "", serif, 19, "BI", red);
    row("L50", "GroupBox4", {280, 112}, "", serif, 19, "BI", red);
    row("L30", "GroupBox1", {8, 8}, "", serif, 21, "BIU", red);
    row("Edit28", "GroupBox4", {192, 360}, "", serif, 19, "BI", red);
    row("L37", "GroupBox1", {9, 237}, "", serif, 21, "BIU", red);
    row("L39", "GroupBox1", {8, 301}, "", serif, 21, "BIU", red);
    // The names do not follow the order on the page: 296 is six steps of 32 below E20 at 104,
    // while Edit28 at 360 is eight steps below it. The Tab order expected in focusOrder, with
    // Edit28 before E26, is therefore not simply top to bottom.
    row("E26", "GroupBox4", {192, 296}, "", serif, 19, "BI", red);
    // Nine steps of 32 below L50: 112 + 288 = 400. The marks start 8 pixels lower than the fields
    // beside them.
    row("L59", "GroupBox4", {280, 400}, "", serif, 19, "BI", red);
    // clang-format on
}

// Checks one control per row: where it sits, what it says, and the font and colour it ends up
// with. Widgets are looked up by object name, so renaming a control breaks its row even if nothing
// on the screen changes.
void TestForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(QString, style);
    QFETCH(QColor, colour);
    QFETCH(bool, drawn);

    auto *widget = form->findChild<QWidget *>(name);
    // A failed QVERIFY returns from the test at once, so the lines below can use the pointer
    // without another check.
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), position);
    // The four kinds of control share no common accessor for their caption, so the type decides
    // which one is read; a group box gives its title.
    if (!drawn) {
        QString shown;
        if (auto *label = qobject_cast<Label *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            shown = button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            shown = edit->text();
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            shown = box->title();
        QCOMPARE(shown, text);
    }
    const QFont font = widget->font();
    // The layout's face, or its substitute on a machine that lacks it.
    QCOMPARE(font.family(), QFontDatabase::hasFamily(family) ? family : QFont::substitute(family));
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), style.contains(u'B'));
    QCOMPARE(font.italic(), style.contains(u'I'));
    QCOMPARE(font.underline(), style.contains(u'U'));
    // Qt keeps the colour of a text under a different palette role for each kind of widget:
    // ButtonText for buttons, Text for line edits, WindowText for labels and group boxes. Reading
    // the wrong role would return a colour that is never used for this text.
    const QPalette::ColorRole role = qobject_cast<QPushButton *>(widget) ? QPalette::ButtonText
                                     : qobject_cast<QLineEdit *>(widget) ? QPalette::Text
                                                                         : QPalette::WindowText;
    QCOMPARE(widget->palette().color(role), colour);
    // The substitutes are found, so no face falls back to whatever is there.
    const QString actual = QFontInfo(font).family();
    // QFont only repeats the family that was asked for, whereas QFontInfo names the one that was
    // matched. The test therefore expects a machine on which the Liberation faces stand in for
    // both families of the table.
    QVERIFY2(actual.startsWith(QStringLiteral("Liberation")), qPrintable(actual));
}

// A label sizes itself to its text, so its size shows both that the right font was applied and
// that the label follows each change of text, whichever way the change is made.
void TestForm::labelsFitTheirText()
{
    // Sizes of the layout's texts, measured in the original faces; the
    // metric-compatible substitutes land within a few pixels.
    const struct {
        const char *name = nullptr;
        QSize size;
    } sizes[] = {{"Label2", {415, 22}}, {"Label3", {598, 24}},  {"Label5", {134, 36}},
                 {"Label7", {281, 36}}, {"Label8", {502, 36}},  {"Label12", {132, 19}},
                 {"Label1", {590, 24}}, {"Label9", {66, 19}},   {"Label14", {84, 22}},
                 {"Label13", {5, 21}},  {"Label10", {24, 109}}, {"Label15", {4, 19}}};
    for (const auto &expected : sizes) {
        auto *label = form->findChild<Label *>(QLatin1String(expected.name));
        QVERIFY(label);
        const QSize size = label->size();
        const QString what = QStringLiteral("%1 is %2x%3")
                                 .arg(QLatin1String(expected.name))
                                 .arg(size.width())
                                 .arg(size.height());
        // The allowance grows with the text, because small differences per letter add up along a
        // line. The division is between integers: Label3 with 598 pixels may be off by 3 + 19 =
        // 22, Label13 with 5 pixels only by 3.
        QVERIFY2(qAbs(size.width() - expected.size.width()) <= 3 + expected.size.width() / 30,
                 qPrintable(what));
        // The height does not depend on the length of the text, so a fixed allowance of 4 pixels
        // serves every font size in the table.
        QVERIFY2(qAbs(size.height() - expected.size.height()) <= 4, qPrintable(what));
    }
    // A new text grows the label to the right from the same corner.
    const QPoint corner = ui.label(50)->pos();
    ui.label(50)->setText(QStringLiteral(" Отлично)!!!"));
    QCOMPARE(ui.label(50)->pos(), corner);
    // Comparing with sizeHint ties the size to the new text and its font without a measured
    // number; the width of more than 60 below then rules out a label that stayed as narrow as it
    // was when empty.
    QCOMPARE(ui.label(50)->size(), ui.label(50)->sizeHint());
    QVERIFY(ui.label(50)->width() > 60);
    // So does a text set through the meta-object, as a script or a binding
    // would set it.
    QVERIFY(
        QMetaObject::invokeMethod(ui.label(51), "setText", Q_ARG(QString, ui.label(50)->text())));
    QCOMPARE(ui.label(51)->size(), ui.label(50)->size());
    // setProperty returns false for a name the class does not declare and merely stores a dynamic
    // property, so the QVERIFY also proves that text is a real property of the label.
    QVERIFY(ui.label(52)->setProperty("text", ui.label(50)->text()));
    QCOMPARE(ui.label(52)->size(), ui.label(50)->size());
}

void TestForm::pupilTextMayUseAnyFace()
{
    // The pupil's name and answers may hold any script or emoji: the name
    // label may fall back to other faces, and a field takes a font that
    // draws whatever it holds.
    QVERIFY(!(ui.Label13->font().styleStrategy() & QFont::NoFontMerging));
    // Works on a copy of the field's font with the default strategy, which lets Qt borrow
    // characters from other faces. The copy only finds out what this machine can draw at all; the
    // field itself is not touched.
    QFont anyFace = ui.field("E20")->font();
    anyFace.setStyleStrategy(QFont::PreferDefault);
    QString foreign;
    // One character each from different parts of Unicode. The last lies beyond the 16-bit range
    // and takes two QChars, which is why the text is built with fromUcs4 and later taken apart
    // with toUcs4 and not QChar by QChar.
    for (const char32_t c : {U'\u066B', U'\u2603', U'\u4E2D', U'\U0001F600'}) {
        if (QFontMetrics(anyFace).inFontUcs4(c))
            foreign += QString::fromUcs4(&c, 1);
    }
    // With nothing foreign left to draw, the loop below would pass without having tested anything,
    // so the test reports a skip instead.
    if (foreign.isEmpty())
        QSKIP("no face of this machine has any of the foreign characters");
    for (QLineEdit *field : {ui.Edit1, ui.field("E20"), ui.field("Edit28"), ui.field("E29")}) {
        field->setText(QStringLiteral("Маша ") + foreign);
        // The metrics have to be taken after setText: the field's font depends on what it holds,
        // and a copy taken earlier would describe the font before the change.
        const QFontMetrics metrics(field->font());
        for (const char32_t c : field->text().toUcs4())
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(field->objectName()));
    }
}

// Qt draws siblings in the order of the children list, later ones on top, so positions in that
// list stand for the stacking, even for a page that is hidden.
void TestForm::stacking()
{
    // Fields, buttons and panels lie above every label and picture of their
    // page; the welcome page lies above the test page.
    const QObjectList &pageChildren = ui.GroupBox4->children();
    // The starting values, -1 and the length of the list, lie outside the valid positions, so a
    // kind that does not occur cannot make the comparison fail. Children that are not widgets
    // count for neither side.
    qsizetype lastPassive = -1;
    qsizetype firstActive = pageChildren.size();
    for (qsizetype i = 0; i < pageChildren.size(); ++i) {
        QObject *child = pageChildren[i];
        if (qobject_cast<Label *>(child) || qobject_cast<Picture *>(child))
            lastPassive = i;
        else if (qobject_cast<QWidget *>(child))
            firstActive = qMin(firstActive, i);
    }
    // One comparison covers every pair: if the last label or picture comes before the first of the
    // other widgets, no label or picture lies above any of them.
    QVERIFY(lastPassive < firstActive);
    QCOMPARE(pageChildren.indexOf(ui.Image3), 0);
    QCOMPARE(pageChildren.indexOf(ui.Image1), 1);
    QCOMPARE(ui.GroupBox->children().indexOf(ui.Image2), 0);
    const QObjectList &clientChildren = form->centralWidget()->children();
    QVERIFY(clientChildren.indexOf(ui.GroupBox) > clientChildren.indexOf(ui.GroupBox4));
    QCOMPARE(form->childAt(form->centralWidget()->mapTo(form.get(), QPoint(200, 200)))->window(),
             form.get());
    // childAt returns the topmost visible widget at that point. Being a descendant of the welcome
    // page proves that nothing of the test page shows through there.
    QVERIFY(ui.GroupBox->isAncestorOf(form->centralWidget()->childAt(200, 300)));
    QCOMPARE(ui.Image2->size(), QSize(721, 497));
    // The pictures may be larger than their page: 900 by 700 against 713 by 505 here, and Image1
    // reaches 480 + 265 = 745. The parent clips what sticks out, so these sizes are no sign of a
    // wider window.
    QCOMPARE(ui.Image3->size(), QSize(900, 700));
    QCOMPARE(ui.Image1->geometry(), QRect(480, 136, 265, 329));
}

void TestForm::menu()
{
    const QList<QAction *> menus = form->menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    const QStringList titles = {QStringLiteral("Дополнительно"), QStringLiteral("Благодарности"),
                                QStringLiteral("Автор")};
    const QList<QStringList> items = {
        {QStringLiteral("Читерство")},
        {QStringLiteral("Pebble"), QStringLiteral("Бублик"), QStringLiteral("Lantern")},
        {QStringLiteral("About...")}};
    const QStringList names = {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N8")};
    // titles, items and names are read side by side with the menu bar's own order, so a new menu
    // needs an entry at the same place in all three lists. The size check above keeps the index in
    // range.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(menus[i]->text(), titles[i]);
        QMenu *menu = menus[i]->menu();
        QCOMPARE(menu->objectName(), names[i]);
        QStringList texts;
        for (QAction *item : menu->actions()) {
            QVERIFY(!item->isSeparator());
            QVERIFY(item->shortcut().isEmpty());
            QVERIFY(!item->isCheckable());
            texts << item->text();
        }
        QCOMPARE(texts, items[i]);
    }
}

void TestForm::startState()
{
    // isHidden tells whether the widget itself was hidden, while isVisible would be false for
    // anything inside a hidden page. Only this way can the panels' own state be tested while the
    // test page is covered.
    QVERIFY(ui.GroupBox1->isHidden());
    QVERIFY(ui.GroupBox2->isHidden());
    QVERIFY(!ui.GroupBox->isHidden());
    // The covered test page is out of reach, for screen readers too.
    QVERIFY(ui.GroupBox4->isHidden());
    QVERIFY(QAccessible::queryAccessibleInterface(ui.GroupBox4)->state().invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(ui.field("E20"))->state().invisible);
    QVERIFY(!ui.Button1->isHidden());
    QVERIFY(ui.Timer1->isActive());
    // The interval is in milliseconds: 600000 is ten minutes.
    QCOMPARE(ui.Timer1->interval(), 600000);
    for (const Controls::Row &row : ui.rows) {
        QVERIFY(row.answer->text().isEmpty());
        QVERIFY(row.mark->text().isEmpty());
    }
    QCOMPARE(QApplication::focusWidget(), ui.Button2);
    QVERIFY(ui.Button2->cursor().shape() == Qt::PointingHandCursor);
    QVERIFY(ui.Button1->cursor().shape() == Qt::PointingHandCursor);
    QVERIFY(ui.Button3->cursor().shape() == Qt::PointingHandCursor);
}

// Only the index goes into the table; the row names say what is special about an example, and the
// expected numbers are looked up in fixedRows.
void TestForm::examplesFollowTheSeedAndSeparator_data()
{
    // What the fixed clock draws, as a pupil under a comma locale sees it.
    QTest::addColumn<int>("row");
    const char *const names[10] = {"row 1, tenths",
                                   "row 2, a whole second operand",
                                   "row 3",
                                   "row 4, a whole first operand",
                                   "row 5",
                                   "row 6",
                                   "row 7",
                                   "row 8",
                                   "row 9, thousandths",
                                   "row 10, thousandths"};
    for (int k = 0; k < 10; ++k)
        QTest::newRow(names[k]) << k;
}

void TestForm::examplesFollowTheSeedAndSeparator()
{
    QFETCH(int, row);
    const QString first = QString::fromLatin1(fixedRows[row].first);
    const QString second = QString::fromLatin1(fixedRows[row].second);
    const Controls::Row &controls = ui.rows[std::size_t(row)];
    QCOMPARE(controls.first->text(), first);
    QCOMPARE(controls.second->text(), second);
    // The screen reader's text counts from 1, so row 0 gives "Пример 1", followed by both operands
    // as they appear on screen. The sign between them is the true minus U+2212, not a hyphen, and
    // has to stay so for the comparison to hold.
    QCOMPARE(controls.answer->accessibleName(),
             QStringLiteral("Пример %1: %2 − %3").arg(row + 1).arg(first, second));
    // The next second draws another test.
    TForm1 nextSecond([]() -> std::uint32_t { return fixedSeed() + 1; });
    const Controls other(nextSecond);
    QStringList drawn, next;
    for (std::size_t k = 0; k < 10; ++k) {
        drawn << ui.rows[k].first->text() << ui.rows[k].second->text();
        next << other.rows[k].first->text() << other.rows[k].second->text();
    }
    // All twenty operands are compared as one list, since two seeds may well agree on a single
    // number without drawing the same test.
    QVERIFY(next != drawn);
}

void TestForm::separatorFollowsTheLocale_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("russian comma") << QLocale::Russian << QChar(u',');
    QTest::newRow("english point") << QLocale::English << QChar(u'.');
    QTest::newRow("arabic separator")
        << QLocale::Arabic << QLocale(QLocale::Arabic).decimalPoint().front();
}

// Follows the separator through three steps: a change announced to the window, a change nobody
// announces, and an announcement to the application.
void TestForm::separatorFollowsTheLocale()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QChar, separator);
    const QString before = ui.label(10)->text();
    useLocale(language, form.get());
    QCOMPARE(form->decimalSeparator(), separator);
    // Texts already on screen keep the separator they were written with.
    QCOMPARE(ui.label(10)->text(), before);
    // Without an announcement the separator is not re-read.
    useLocale(QLocale::German);
    // The English row shows the difference most clearly: the point stays although German, with its
    // comma, is already the default, and gives way only after the event below. In the Russian row
    // both separators are commas.
    QCOMPARE(form->decimalSeparator(), separator);
    // The announcement may also reach the application as a whole.
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
    QCOMPARE(form->decimalSeparator(), QChar(u','));
}

void TestForm::forwardByKey_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("enter") << Qt::Key_Return;
    QTest::newRow("keypad enter") << Qt::Key_Enter;
    QTest::newRow("space") << Qt::Key_Space;
}

void TestForm::forwardByKey()
{
    QFETCH(Qt::Key, key);
    // Keyboard focus is only meaningful in an active window, so the test waits for activation
    // before it asks who has the focus.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), ui.Button2);
    QTest::keyClick(ui.Button2, key);
    QVERIFY(ui.GroupBox->isHidden());
    QVERIFY(!ui.GroupBox4->isHidden());
    // The key that pressed the button must not end up as text in the name field as well.
    QVERIFY(ui.Edit1->text().isEmpty());
    // The window keeps the focus until the first Tab.
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

void TestForm::coveredPageOutOfReach_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<bool>("welcomeStays");

    QTestEventList tabs, backtabs, nameThenOn, enterHeld, spaceHeld, everything;
    // Seven presses go round the two controls more than three times. Starting on Button2, an odd
    // number ends on Edit1 in either direction.
    for (int i = 0; i < 7; ++i) {
        tabs.addKeyClick(Qt::Key_Tab);
        backtabs.addKeyClick(Qt::Key_Tab, Qt::ShiftModifier);
    }
    // Tab moves from Button2 to Edit1, the name is typed there, the second Tab wraps back to
    // Button2, and Return presses it.
    nameThenOn.addKeyClick(Qt::Key_Tab);
    nameThenOn.addKeyClicks(QStringLiteral("Ivan"));
    nameThenOn.addKeyClick(Qt::Key_Tab);
    nameThenOn.addKeyClick(Qt::Key_Return);
    // The first press already leaves the welcome page; the other eleven arrive when no control has
    // the focus and must not press anything on the page that has just appeared.
    for (int i = 0; i < 12; ++i) {
        enterHeld.addKeyClick(Qt::Key_Return);
        spaceHeld.addKeyClick(Qt::Key_Space);
    }
    // Every other key in the name field, Escape on «Вперед!!!».
    for (const Qt::Key key :
         {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown,
          Qt::Key_End, Qt::Key_Space, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Tab,
          Qt::Key_Tab, Qt::Key_Backtab})
        everything.addKeyClick(key);
    QTest::newRow("Tab cycles the two welcome controls") << tabs << true;
    QTest::newRow("Shift+Tab cycles them backwards") << backtabs << true;
    QTest::newRow("name, Tab and Enter go on to the test page") << nameThenOn << false;
    QTest::newRow("Enter held leaves the welcome page once") << enterHeld << false;
    QTest::newRow("Space held leaves the welcome page once") << spaceHeld << false;
    // The sequence is laid out so that Return, Space and Enter fall while Edit1 has the focus. The
    // second Tab leads to Button2, where only Escape is sent; Tab, Tab and Shift+Tab then end on
    // Edit1, so the welcome page has to stay.
    QTest::newRow("other keys find no hidden control") << everything << true;
}

// Plays each key list as a user would and records every control of the test page that gets the
// focus while the welcome page is still up, along with any button press or message box.
void TestForm::coveredPageOutOfReach()
{
    QFETCH(QTestEventList, keys);
    QFETCH(bool, welcomeStays);

    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The names are collected and checked after the keys, because a QVERIFY inside the lambda
    // would only return from the lambda. The final check can then also list every control that was
    // reached.
    QStringList reachedUnderCover;
    // The context object of the connection: its destruction ends the connection. It is declared
    // after the list, so it goes first and the lambda can never write to a list that no longer
    // exists.
    const QObject watching;
    connect(qApp, &QApplication::focusChanged, &watching, [&](QWidget *, QWidget *now) {
        if (now && ui.GroupBox4->isAncestorOf(now) && !ui.GroupBox->isHidden())
            reachedUnderCover << now->objectName();
    });
    QSignalSpy finish(ui.Button3, &QPushButton::clicked);
    QSignalSpy check(ui.Button1, &QPushButton::clicked);
    const BoxWatcher watcher;
    for (QTestEvent *key : keys) {
        // The target is worked out anew for each key, since the key before it may have moved the
        // focus. Without a focused control the window itself gets the key.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        key->simulate(target);
    }
    QVERIFY2(reachedUnderCover.isEmpty(), qPrintable(reachedUnderCover.join(u' ')));
    QCOMPARE(finish.count(), 0);
    QCOMPARE(check.count(), 0);
    QVERIFY(watcher.seen.empty());
    QVERIFY(form->isVisible());
    QCOMPARE(!ui.GroupBox->isHidden(), welcomeStays);
    if (welcomeStays) {
        QVERIFY(QApplication::focusWidget() == ui.Button2 ||
                QApplication::focusWidget() == ui.Edit1);
    } else {
        QVERIFY(!ui.GroupBox4->isHidden());
        QCOMPARE(QApplication::focusWidget(), nullptr);
    }
}

void TestForm::focusOrder_data()
{
    QTest::addColumn<bool>("byReveal");
    QTest::newRow("after «Вперед!!!»") << false;
    QTest::newRow("after the reveal") << true;
}

// Leaves the welcome page in one of two ways and expects the same Tab order after both, with the
// name typed before still in place.
void TestForm::focusOrder()
{
    QFETCH(bool, byReveal);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.Edit1);
    typeText(ui.Edit1, QStringLiteral("Маша"));
    if (byReveal) {
        ui.N4->trigger();
    } else {
        QTest::keyClick(ui.Edit1, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), ui.Button2);
        QTest::keyClick(ui.Button2, Qt::Key_Return);
    }
    QVERIFY(ui.GroupBox->isHidden());
    QCOMPARE(ui.Edit1->text(), QStringLiteral("Маша"));

    const QList<QWidget *> expected = {ui.Button3,      ui.field("E20"), ui.field("E21"),
                                       ui.field("E22"), ui.field("E23"), ui.field("E24"),
                                       ui.field("E25"), ui.field("E29"), ui.field("Edit28"),
                                       ui.field("E27"), ui.field("E26"), ui.Button1};
    // The first Tab goes to the window, because no control has the focus yet, and lands on
    // Button3; after that each Tab starts from the control the last one reached.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // A field reached by the keyboard has its whole text selected.
    ui.field("E20")->setText(QStringLiteral("12,5"));
    // Clears any selection first, so that the one found below can only come from arriving by
    // keyboard.
    ui.field("E20")->deselect();
    // Button1 is the last of the twelve controls and E20 the second, so ten steps back lead from
    // one to the other.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), ui.field("E20"));
    QCOMPARE(ui.field("E20")->selectedText(), QStringLiteral("12,5"));
}

void TestForm::enterInAFieldPressesNothing()
{
    ui.Button2->click();
    // The spies count every click signal, whether it comes from the mouse, a key or a default
    // button, so a press triggered indirectly by Return would show up here too.
    QSignalSpy check(ui.Button1, &QPushButton::clicked);
    QSignalSpy finish(ui.Button3, &QPushButton::clicked);
    ui.field("E20")->setFocus();
    QTest::keyClick(ui.field("E20"), Qt::Key_Return);
    QTest::keyClick(ui.field("E20"), Qt::Key_Escape);
    ui.Edit1->setFocus();
    QTest::keyClick(ui.Edit1, Qt::Key_Return);
    QCOMPARE(check.count(), 0);
    QCOMPARE(finish.count(), 0);
    QVERIFY(!ui.Button1->isHidden());
    QVERIFY(form->isVisible());
}

void TestForm::finishWarnsThenCloses_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("enter on OK") << Qt::Key_Return;
    QTest::newRow("escape") << Qt::Key_Escape;
}

void TestForm::finishWarnsThenCloses()
{
    QFETCH(Qt::Key, key);
    ui.Button2->click();
    // The watcher has to exist before the click, because the box is opened and answered within it:
    // when mouseClick returns, the list already holds the box.
    BoxWatcher watcher(key);
    QTest::mouseClick(ui.Button3, Qt::LeftButton);
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    const SeenBox &box = watcher.seen.front();
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.text, QStringLiteral("Программа будет закрыта, весь результат - УТЕРЯН!!!"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    // With a single button there is nothing to choose, so Escape has the same outcome as Return:
    // the box closes and the window after it.
    QCOMPARE(box.buttons, 1);
    QVERIFY(box.closed);
    QVERIFY(!form->isVisible());
}

void TestForm::accessibleTexts()
{
    const auto nameOf = [](QObject *object) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    // An empty label is read as empty, not by the caption of its panel.
    QCOMPARE(nameOf(ui.label(50)), QString());
    QCOMPARE(nameOf(ui.Label10), QString());
    QCOMPARE(nameOf(ui.Image1), QString());
    QCOMPARE(nameOf(ui.Label14), QStringLiteral("Решал(a):"));
    QCOMPARE(nameOf(ui.Edit1), QStringLiteral("Имя ученика"));
    // While a mark is empty, its description still tells a screen reader which example it belongs
    // to.
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.label(50))->text(QAccessible::Description),
             QStringLiteral("Пример 1, отметка"));
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.label(50))->role(), QAccessible::StaticText);
    ui.Button2->click();
    ui.Button1->click();
    // No answer was entered, so checking marks the first example wrong and gives the lowest result
    // these tests mention. The accessible name follows the label's new text without being set
    // here.
    QCOMPARE(nameOf(ui.label(50)), QStringLiteral("не верно"));
    QCOMPARE(nameOf(ui.Label10), QStringLiteral("2..."));
}

// The rows pin down one rule: a full stop is added when the last character's code lies above that
// of the full stop, 46. "!" is 33 and ")" is 41, so they stay as they are; "7" is 55 and gets one,
// as do Latin and Cyrillic letters.
void TestForm::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Invalid variant type conversion"
                                             << "Invalid variant type conversion.";
    QTest::newRow("cyrillic gets a full stop") << "ошибка"
                                               << "ошибка.";
    QTest::newRow("full stop kept single") << "Done."
                                           << "Done.";
    QTest::newRow("exclamation is below the full stop") << "Stop!"
                                                        << "Stop!";
    QTest::newRow("closing parenthesis is below") << "(x)"
                                                  << "(x)";
    QTest::newRow("digit is above") << "code 7"
                                    << "code 7.";
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void TestForm::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(flow::errorBoxText(message), shown);
}

void TestForm::escapingErrorShowsTheBoxAndKeepsChanges()
{
    // The window's own handlers raise no error of their own; the guard every
    // one of them runs through is handed one that does, half-way.
    ui.Button2->click();
    BoxWatcher watcher(Qt::Key_Return);
    flow::runGuarded(form.get(), [this] {
        // The text is changed before the throw, so the check at the end can tell a kept change
        // from one that was undone or never made.
        ui.Label13->setText(QStringLiteral("до ошибки"));
        throw std::runtime_error("Invalid variant type conversion");
    });
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    const SeenBox &box = watcher.seen.front();
    QCOMPARE(box.title, layout::applicationTitle);
    // The exception's text ends in a letter, so it gains the full stop that errorBoxText_data
    // describes.
    QCOMPARE(box.text, QStringLiteral("Invalid variant type conversion."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    // What the handler changed stays changed, and the window goes on.
    QCOMPARE(ui.Label13->text(), QStringLiteral("до ошибки"));
    QVERIFY(form->isVisible());
    // A real click on the check button and the first correct answer that follows prove that the
    // window still handles events after the error, not merely that it is still on screen.
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(ui.label(30)->text(), fixedAnswer(0));
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
