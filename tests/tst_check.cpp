// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/systemsettings.h"
#include "formtesting.h"
#include "layout/form1.h"

using namespace formtesting;

// Tests how answers are marked and graded, and that a check happens once whether the button or the
// timer starts it. A test fills the fields, runs the check through pressCheck or a shortened
// Timer1, and compares the marks, the right answers, the grade and the copied name. verifyChecked
// holds the end state common to both ways. The examples are fixed, so fixedAnswer(k) is the right
// answer of row k, counted from 0.
class TestCheck : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void grade_data();
    void grade();
    void exactComparison_data();
    void exactComparison();
    void pressAfterExpiryChecksOnce();
    void expiryAfterPressChecksOnce();
    void expiryBehindAnOpenBox_data();
    void expiryBehindAnOpenBox();
    void expiryOnTheWelcomePage();
    void separatorChangedBeforeTheCheck();
    void hostileText_data();
    void hostileText();

private:
    void pressCheck();
    void verifyChecked();
};

void TestCheck::pressCheck()
{
    // The click goes to the widget itself, so it can also be sent once the check has hidden the
    // button; pressAfterExpiryChecksOnce relies on that.
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
}

void TestCheck::verifyChecked()
{
    // A failure here returns only from this function: the test counts as failed, but its caller
    // runs on.
    QVERIFY(ui.Button1->isHidden());
    QVERIFY(!ui.Timer1->isActive());
    // isHidden reads a widget's own state, while isVisible asks its parents too. The panels
    // therefore count as shown even when the window around them has been closed.
    QVERIFY(!ui.GroupBox1->isHidden());
    QVERIFY(!ui.GroupBox2->isHidden());
    for (int k = 0; k < 10; ++k)
        QCOMPARE(ui.rows[k].correct->text(), fixedAnswer(k));
}

void TestCheck::grade_data()
{
    // wrongRows counts from 0, so 8 is row 9. The cases sit at the edges of the grades: 10 right
    // gives 5, 9 gives 4, 8 gives 3, and 7 already gives 2. Two different single mistakes show
    // that the number counts, not the place.
    QTest::addColumn<QList<int>>("wrongRows");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("comment");
    QTest::newRow("ten right") << QList<int>{} << "5=)"
                               << " МОЛОДЕЦ!!!";
    QTest::newRow("nine right, row 9 wrong") << QList<int>{8} << "4"
                                             << " Не плохо=)!";
    QTest::newRow("nine right, row 1 wrong") << QList<int>{0} << "4"
                                             << " Не плохо=)!";
    QTest::newRow("eight right") << QList<int>{1, 9} << "3"
                                 << " у меня так же...";
    QTest::newRow("seven right") << QList<int>{2, 5, 6} << "2..."
                                 << "эх!.. вот я в ваши годы...";
    QTest::newRow("none right") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << "2..."
                                << "эх!.. вот я в ваши годы...";
}

void TestCheck::grade()
{
    QFETCH(QList<int>, wrongRows);
    QFETCH(QString, grade);
    QFETCH(QString, comment);

    QTest::mouseClick(ui.Edit1, Qt::LeftButton);
    typeText(ui.Edit1, QStringLiteral("Петя Иванов"));
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    const auto rows = ui.rows;
    for (int k = 0; k < 10; ++k) {
        QString answer = fixedAnswer(k);
        // Cutting the last character turns 8,2 into "8," and 3,07 into "3,0"; neither is the
        // expected text any more.
        if (wrongRows.contains(k))
            answer.chop(1); // a dropped last digit, the commonest slip
        QTest::mouseClick(rows[k].answer, Qt::LeftButton);
        QTest::keyClicks(rows[k].answer, answer);
    }
    pressCheck();

    verifyChecked();
    for (int k = 0; k < 10; ++k) {
        // The space before «Отлично» belongs to the text and is compared too.
        QCOMPARE(rows[k].mark->text(), wrongRows.contains(k) ? QStringLiteral("не верно")
                                                             : QStringLiteral(" Отлично)!!!"));
    }
    QCOMPARE(ui.Label13->text(), QStringLiteral("Петя Иванов"));
    QCOMPARE(ui.Label10->text(), grade);
    QCOMPARE(ui.Label15->text(), comment);
}

void TestCheck::exactComparison_data()
{
    // The answer counts as text, not as a number: 8.2 and "8,2 " have the right value and are
    // still wrong. The row column counts from 0, so 3 means the fourth example.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");

    // Against the answers of the fixed clock's examples (8,2 in row 1).
    // clang-format off
    QTest::newRow("same text") << 0 << "8,2" << true;
    QTest::newRow("point instead of comma") << 0 << "8.2" << false;
    QTest::newRow("decimals left out") << 0 << "8" << false;
    QTest::newRow("leading space") << 0 << " 8,2" << false;
    QTest::newRow("trailing space") << 0 << "8,2 " << false;
    QTest::newRow("empty") << 0 << "" << false;
    QTest::newRow("leading zero below one") << 3 << "0,45" << true;
    QTest::newRow("leading zero left out") << 3 << ",45" << false;
    QTest::newRow("row 2 zero tenths") << 1 << "3,07" << true;
    QTest::newRow("row 2 zero tenths left out") << 1 << "3,7" << false;
    QTest::newRow("a trailing zero too many") << 5 << "5,70" << false;
    QTest::newRow("thousandths rounded away") << 8 << "7,29" << false;
    // clang-format on
}

void TestCheck::exactComparison()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, right);

    const auto rows = ui.rows;
    ui.Button2->click();
    rows[row].answer->setText(typed);
    pressCheck();
    // The right answer appears whatever was typed, for a right row as well as a wrong one.
    QCOMPARE(rows[row].correct->text(), fixedAnswer(row));
    QCOMPARE(rows[row].mark->text(),
             right ? QStringLiteral(" Отлично)!!!") : QStringLiteral("не верно"));
}

void TestCheck::pressAfterExpiryChecksOnce()
{
    ui.Edit1->setText(QStringLiteral("Коля"));
    ui.Button2->click();
    ui.Timer1->start(1);
    QTRY_VERIFY(ui.Button1->isHidden());
    verifyChecked();
    // Traps for a second check: it would copy the new name into the result and find the first row
    // right.
    ui.Edit1->setText(QStringLiteral("позже"));
    ui.field("E20")->setText(fixedAnswer(0));
    pressCheck();
    // Turns the event loop for a while, so that a check still on its way would have run before the
    // comparison.
    QTest::qWait(20);
    QCOMPARE(ui.Label13->text(), QStringLiteral("Коля"));
    QCOMPARE(ui.label(50)->text(), QStringLiteral("не верно"));
}

void TestCheck::expiryAfterPressChecksOnce()
{
    ui.Edit1->setText(QStringLiteral("Коля"));
    ui.Button2->click();
    ui.Timer1->setInterval(10); // restarts it: it would expire soon after the press
    pressCheck();
    verifyChecked();
    ui.Edit1->setText(QStringLiteral("позже"));
    // Far longer than the 10 ms interval: a timer left running would have expired by now and
    // copied the later name.
    QTest::qWait(60);
    QCOMPARE(ui.Label13->text(), QStringLiteral("Коля"));
    QVERIFY(!ui.Timer1->isActive());
}

void TestCheck::expiryBehindAnOpenBox_data()
{
    // Names the menu action that opens the box; an empty item stands for the warning behind
    // «Завершить», which has no menu action here.
    QTest::addColumn<QString>("item");
    QTest::newRow("information box") << "About1";
    QTest::newRow("warning box") << "";
}

void TestCheck::expiryBehindAnOpenBox()
{
    QFETCH(QString, item);
    ui.Edit1->setText(QStringLiteral("Оля"));
    ui.Button2->click();
    // The box stays open until the check has run behind it.
    BoxWatcher watcher(Qt::Key_Return, [this] { return ui.Button1->isHidden(); });
    // Has to start before the box opens, because the click or trigger below returns only once the
    // box is closed.
    ui.Timer1->start(20);
    if (item.isEmpty())
        QTest::mouseClick(ui.Button3, Qt::LeftButton);
    else
        form->findChild<QAction *>(item)->trigger();
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(watcher.seen.front().closed);
    verifyChecked();
    QCOMPARE(ui.Label13->text(), QStringLiteral("Оля"));
    QCOMPARE(ui.Label10->text(), QStringLiteral("2..."));
}

void TestCheck::expiryOnTheWelcomePage()
{
    ui.Timer1->start(1);
    QTRY_VERIFY(ui.Button1->isHidden());
    QVERIFY(!ui.GroupBox->isHidden());
    verifyChecked();
    // Leaving the page after the timed check must show its result, not start the quiz afresh: the
    // check button stays hidden and the empty rows stay wrong.
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QVERIFY(ui.GroupBox->isHidden());
    QVERIFY(ui.Button1->isHidden());
    for (const Controls::Row &row : ui.rows)
        QCOMPARE(row.mark->text(), QStringLiteral("не верно"));
    QCOMPARE(ui.Label10->text(), QStringLiteral("2..."));
    QCOMPARE(ui.Label15->text(), QStringLiteral("эх!.. вот я в ваши годы..."));
}

void TestCheck::separatorChangedBeforeTheCheck()
{
    // Drawn under a comma, checked under a point: the operands keep the comma
    // they were written with, the answers are written with the point.
    ui.Button2->click();
    // Changes the separator between drawing and checking, so 8,2 is now expected as 8.2.
    useLocale(QLocale::English, form.get());
    ui.field("E20")->setText(fixedAnswer(0, u'.'));
    BoxWatcher watcher(Qt::Key_Return);
    pressCheck();
    // The operands still carry commas under a locale that writes points. The check has to read
    // them without opening a box.
    QVERIFY(watcher.seen.empty());
    const auto rows = ui.rows;
    for (int k = 0; k < 10; ++k)
        QCOMPARE(rows[k].correct->text(), fixedAnswer(k, u'.'));
    // Only the first row was answered, and with a point; the other nine are empty, which gives the
    // lowest grade.
    QCOMPARE(rows[0].mark->text(), QStringLiteral(" Отлично)!!!"));
    QCOMPARE(rows[1].mark->text(), QStringLiteral("не верно"));
    QCOMPARE(ui.Label10->text(), QStringLiteral("2..."));
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(rows[k].first->text(), QString::fromLatin1(fixedRows[k].first));
        QCOMPARE(rows[k].second->text(), QString::fromLatin1(fixedRows[k].second));
    }
}

void TestCheck::hostileText_data()
{
    // The first text is nine characters repeated once more than fits: for a limit of 100 that
    // would be 100 / 9 + 1 = 12 times, or 108 characters. It stays too long whatever the limit is.
    QTest::addColumn<QString>("text");
    QTest::newRow("longer than a field holds")
        << QStringLiteral("Вася 5,5 ").repeated(layout::maximumFieldLength / 9 + 1);
    QTest::newRow("control characters") << QStringLiteral("\t\x01\x1b[2J\x7f");
    QTest::newRow("emoji") << QStringLiteral("😀👩‍👩‍👧🇷🇺");
    QTest::newRow("right-to-left") << QStringLiteral("שלום عالم 5,5");
    QTest::newRow("markup") << QStringLiteral("<b>Вася</b><img src=x>");
    QTest::newRow("line break") << QStringLiteral("Вася\nПетя");
}

void TestCheck::hostileText()
{
    QFETCH(QString, text);
    ui.Edit1->setText(text);
    ui.Button2->click();
    for (const Controls::Row &row : ui.rows)
        row.answer->setText(text);
    // Taken before the check writes the name into the label, to show afterwards that the text
    // neither moved it nor made it taller, not even with a line break.
    const int lineHeight = ui.Label13->height();
    const QPoint corner = ui.Label13->pos();
    // Every field keeps the text as it came, or its beginning where it is
    // longer than a field holds.
    const QString kept = text.left(layout::maximumFieldLength);
    QCOMPARE(ui.Edit1->text(), kept);
    for (const Controls::Row &row : ui.rows)
        QCOMPARE(row.answer->text(), kept);
    pressCheck();

    verifyChecked();
    QCOMPARE(ui.Label13->text(), ui.Edit1->text());
    QCOMPARE(ui.Label13->pos(), corner);
    QCOMPARE(ui.Label13->height(), lineHeight);
    for (const Controls::Row &row : ui.rows)
        QCOMPARE(row.mark->text(), QStringLiteral("не верно"));
    QCOMPARE(ui.Label10->text(), QStringLiteral("2..."));
    // The window does not grow with the text: the label is cut at its edge.
    QCOMPARE(form->centralWidget()->size(), QSize(712, 499));
}

QTEST_MAIN(TestCheck)
#include "tst_check.moc"
