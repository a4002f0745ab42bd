// SPDX-License-Identifier: GPL-3.0-or-later
#include "editfield.h"
#include "formtesting.h"
#include "platform.h"

using namespace formtesting;

class TestCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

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
    std::unique_ptr<TForm1> form;
};

void TestCheck::init()
{
    form = shownForm();
    QVERIFY(form);
}

void TestCheck::cleanup()
{
    form.reset();
}

void TestCheck::pressCheck()
{
    QTest::mouseClick(form->Button1, Qt::LeftButton);
}

void TestCheck::verifyChecked()
{
    QVERIFY(form->Button1->isHidden());
    QVERIFY(!form->Timer1->isActive());
    QVERIFY(!form->GroupBox1->isHidden());
    QVERIFY(!form->GroupBox2->isHidden());
    for (int k = 0; k < 10; ++k)
        QCOMPARE(form->exampleRows()[k].correct->text(), expectedAnswer(*form, k, u',', u','));
}

void TestCheck::grade_data()
{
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

    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    typeText(form->Edit1, QStringLiteral("Петя Иванов"));
    const auto rows = form->exampleRows();
    for (int k = 0; k < 10; ++k) {
        QString answer = expectedAnswer(*form, k, u',', u',');
        if (wrongRows.contains(k))
            answer.chop(1); // a dropped last digit, the commonest slip
        QTest::mouseClick(rows[k].answer, Qt::LeftButton);
        QTest::keyClicks(rows[k].answer, answer);
    }
    pressCheck();

    verifyChecked();
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(rows[k].mark->text(), wrongRows.contains(k) ? QStringLiteral("не верно")
                                                             : QStringLiteral(" Отлично)!!!"));
    }
    QCOMPARE(form->Label13->text(), QStringLiteral("Петя Иванов"));
    QCOMPARE(form->Label10->text(), grade);
    QCOMPARE(form->Label15->text(), comment);
}

void TestCheck::exactComparison_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<bool>("right");

    // clang-format off
    QTest::newRow("same text") << 0 << "7,6" << "3,6" << "4,0" << "4,0" << true;
    QTest::newRow("point instead of comma") << 0 << "7,6" << "3,6" << "4.0" << "4,0" << false;
    QTest::newRow("missing trailing zero") << 0 << "7,6" << "3,6" << "4" << "4,0" << false;
    QTest::newRow("leading space") << 0 << "7,6" << "3,6" << " 4,0" << "4,0" << false;
    QTest::newRow("trailing space") << 0 << "7,6" << "3,6" << "4,0 " << "4,0" << false;
    QTest::newRow("empty") << 0 << "7,6" << "3,6" << "" << "4,0" << false;
    QTest::newRow("leading zero below one") << 3 << "1" << "0,78" << "0,22" << "0,22" << true;
    QTest::newRow("row 2 zero tenths") << 1 << "7,07" << "3" << "4,07" << "4,07" << true;
    QTest::newRow("thousandths cancel, right") << 8 << "5,121" << "0,011" << "5,110" << "5,110" << true;
    QTest::newRow("thousandths cancel, zero dropped") << 8 << "5,121" << "0,011" << "5,11" << "5,110" << false;
    // clang-format on
}

void TestCheck::exactComparison()
{
    QFETCH(int, row);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, typed);
    QFETCH(QString, correct);
    QFETCH(bool, right);

    const auto rows = form->exampleRows();
    rows[row].first->setText(first);
    rows[row].second->setText(second);
    rows[row].answer->setText(typed);
    form->Button2Click(form->Button2);
    pressCheck();
    QCOMPARE(rows[row].correct->text(), correct);
    QCOMPARE(rows[row].mark->text(),
             right ? QStringLiteral(" Отлично)!!!") : QStringLiteral("не верно"));
}

void TestCheck::pressAfterExpiryChecksOnce()
{
    form->Button2Click(form->Button2);
    form->Edit1->setText(QStringLiteral("Коля"));
    form->Timer1->start(1);
    QTRY_VERIFY(form->Button1->isHidden());
    verifyChecked();
    form->Edit1->setText(QStringLiteral("позже"));
    form->E20->setText(expectedAnswer(*form, 0, u',', u','));
    pressCheck();
    QTest::qWait(20);
    QCOMPARE(form->Label13->text(), QStringLiteral("Коля"));
    QCOMPARE(form->L50->text(), QStringLiteral("не верно"));
}

void TestCheck::expiryAfterPressChecksOnce()
{
    form->Button2Click(form->Button2);
    form->Edit1->setText(QStringLiteral("Коля"));
    form->Timer1->setInterval(10); // restarts it: it would expire soon after the press
    pressCheck();
    verifyChecked();
    form->Edit1->setText(QStringLiteral("позже"));
    QTest::qWait(60);
    QCOMPARE(form->Label13->text(), QStringLiteral("Коля"));
    QVERIFY(!form->Timer1->isActive());
}

void TestCheck::expiryBehindAnOpenBox_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("information box") << "About1";
    QTest::newRow("warning box") << "";
}

void TestCheck::expiryBehindAnOpenBox()
{
    QFETCH(QString, item);
    form->Button2Click(form->Button2);
    form->Edit1->setText(QStringLiteral("Оля"));
    // The box stays open until the check has run behind it.
    BoxWatcher watcher(Qt::Key_Return, [this] { return form->Button1->isHidden(); });
    form->Timer1->start(20);
    if (item.isEmpty())
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    else
        form->findChild<QAction *>(item)->trigger();
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(watcher.seen.front().closed);
    verifyChecked();
    QCOMPARE(form->Label13->text(), QStringLiteral("Оля"));
    QCOMPARE(form->Label10->text(), QStringLiteral("2..."));
}

void TestCheck::expiryOnTheWelcomePage()
{
    form->Timer1->start(1);
    QTRY_VERIFY(form->Button1->isHidden());
    QVERIFY(!form->GroupBox->isHidden());
    verifyChecked();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(form->GroupBox->isHidden());
    QVERIFY(form->Button1->isHidden());
    for (const TForm1::ExampleRow &row : form->exampleRows())
        QCOMPARE(row.mark->text(), QStringLiteral("не верно"));
    QCOMPARE(form->Label10->text(), QStringLiteral("2..."));
    QCOMPARE(form->Label15->text(), QStringLiteral("эх!.. вот я в ваши годы..."));
}

void TestCheck::separatorChangedBeforeTheCheck()
{
    // Drawn under a comma, checked under a point: the operands are read with
    // the comma they were written with, the answers written with the point.
    form->Button2Click(form->Button2);
    useLocale(QLocale::English, form.get());
    form->E20->setText(expectedAnswer(*form, 0, u',', u'.'));
    BoxWatcher watcher(Qt::Key_Return);
    pressCheck();
    QVERIFY(watcher.seen.empty());
    const auto rows = form->exampleRows();
    for (int k = 0; k < 10; ++k)
        QCOMPARE(rows[k].correct->text(), expectedAnswer(*form, k, u',', u'.'));
    QCOMPARE(rows[0].mark->text(), QStringLiteral(" Отлично)!!!"));
    QCOMPARE(rows[1].mark->text(), QStringLiteral("не верно"));
    QCOMPARE(form->Label10->text(), QStringLiteral("2..."));
    QVERIFY(rows[0].first->text().contains(u','));
}

void TestCheck::hostileText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("longer than a field holds")
        << QStringLiteral("Вася 5,5 ").repeated(editfield::maximumLength / 9 + 1);
    QTest::newRow("control characters") << QStringLiteral("\t\x01\x1b[2J\x7f");
    QTest::newRow("emoji") << QStringLiteral("😀👩‍👩‍👧🇷🇺");
    QTest::newRow("right-to-left") << QStringLiteral("שלום عالم 5,5");
    QTest::newRow("markup") << QStringLiteral("<b>Вася</b><img src=x>");
    QTest::newRow("line break") << QStringLiteral("Вася\nПетя");
}

void TestCheck::hostileText()
{
    QFETCH(QString, text);
    form->Button2Click(form->Button2);
    form->Edit1->setText(text);
    for (const TForm1::ExampleRow &row : form->exampleRows())
        row.answer->setText(text);
    const int lineHeight = form->Label13->height();
    const QPoint corner = form->Label13->pos();
    // Every field keeps the text as it came, or its beginning where it is
    // longer than a field holds.
    const QString kept = text.left(editfield::maximumLength);
    QCOMPARE(form->Edit1->text(), kept);
    for (const TForm1::ExampleRow &row : form->exampleRows())
        QCOMPARE(row.answer->text(), kept);
    pressCheck();

    verifyChecked();
    QCOMPARE(form->Label13->text(), form->Edit1->text());
    QCOMPARE(form->Label13->pos(), corner);
    QCOMPARE(form->Label13->height(), lineHeight);
    for (const TForm1::ExampleRow &row : form->exampleRows())
        QCOMPARE(row.mark->text(), QStringLiteral("не верно"));
    QCOMPARE(form->Label10->text(), QStringLiteral("2..."));
    // The window does not grow with the text: the label is cut at its edge.
    QCOMPARE(form->centralWidget()->size(), QSize(712, 499));
}

QTEST_MAIN(TestCheck)
#include "tst_check.moc"
