// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <QTest>

#include <limits>

using quiz::Pattern;

// Qt Test pairs the two slots by name: format_data() fills a table, then format() runs once for
// each row and compares what quiz::numberText returns with the row's text. Numbers are whole
// thousandths, so 7070 stands for 7.070 and no floating-point error can enter.
class TestNumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
};

void TestNumberText::format_data()
{
    // Each row streams its values in this column order, and format() fetches them by these exact
    // names and types; a mismatch shows only at run time.
    QTest::addColumn<int>("thousandths");
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    const QChar comma(u',');
    const QChar point(u'.');
    // clang-format off
    QTest::newRow("leading zero below one") << 220 << Pattern::Hundredths << comma << "0,22";
    QTest::newRow("leading zero below a tenth") << 42 << Pattern::Thousandths << comma << "0,042";
    QTest::newRow("inner zero kept") << 7070 << Pattern::Hundredths << comma << "7,07";
    QTest::newRow("trailing zero of thousandths") << 5110 << Pattern::Thousandths << comma << "5,110";
    QTest::newRow("trailing zero of tenths") << 6000 << Pattern::Tenths << comma << "6,0";
    QTest::newRow("zero") << 0 << Pattern::Hundredths << comma << "0,00";
    QTest::newRow("whole number has no separator") << 4000 << Pattern::Whole << comma << "4";
    QTest::newRow("zero, whole") << 0 << Pattern::Whole << comma << "0";
    QTest::newRow("point separator") << 7600 << Pattern::Tenths << point << "7.6";
    QTest::newRow("other one-character separator") << 2500 << Pattern::Tenths << QChar(u'\u066B')
                                                   << QString::fromUtf16(u"2\u066B5");
    QTest::newRow("largest operand") << 9999 << Pattern::Thousandths << comma << "9,999";
    QTest::newRow("two integer digits") << 10000 << Pattern::Tenths << comma << "10,0";
    // No operand or answer has more decimals than its pattern shows; were one
    // to, its dropped digits round half up.
    QTest::newRow("dropped digits below a half") << 449 << Pattern::Tenths << comma << "0,4";
    QTest::newRow("dropped half rounds up") << 250 << Pattern::Tenths << comma << "0,3";
    // 9960 is 99.6 tenths, which rounds to 100 tenths, so the carry adds an integer digit.
    QTest::newRow("carry through nines") << 9960 << Pattern::Tenths << comma << "10,0";
    QTest::newRow("carry into a whole") << 9500 << Pattern::Whole << comma << "10";
    QTest::newRow("negative") << -1500 << Pattern::Tenths << comma << "-1,5";
    // -40 rounds to zero tenths, and the text must then lose its minus sign.
    QTest::newRow("negative rounding to zero") << -40 << Pattern::Tenths << comma << "0,0";
    // The magnitude of this value does not fit in an int, so plain negation would overflow.
    QTest::newRow("most negative") << std::numeric_limits<int>::min() << Pattern::Thousandths
                                   << comma << "-2147483,648";
    // 2147483.647 rounds up; adding 500 before dividing would overflow an int.
    QTest::newRow("largest") << std::numeric_limits<int>::max() << Pattern::Whole << comma
                             << "2147484";
    // clang-format on
}

void TestNumberText::format()
{
    QFETCH(int, thousandths);
    QFETCH(Pattern, pattern);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(quiz::numberText(thousandths, pattern, separator), text);
}

// This main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
