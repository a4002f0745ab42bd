// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <QTest>

#include <limits>

using quiz::Pattern;

class TestNumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
    void read_data();
    void read();
};

void TestNumberText::format_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    const QChar comma(u',');
    const QChar point(u'.');
    // clang-format off
    QTest::newRow("leading zero below one") << 0.22f << Pattern::Hundredths << comma << "0,22";
    QTest::newRow("inner zero kept") << 7.07f << Pattern::Hundredths << comma << "7,07";
    QTest::newRow("whole number has no separator") << 4.0f << Pattern::Whole << comma << "4";
    QTest::newRow("whole number, point separator") << 5.0f << Pattern::Whole << point << "5";
    QTest::newRow("trailing zero of tenths") << 6.0f << Pattern::Tenths << comma << "6,0";
    QTest::newRow("trailing zero of thousandths") << 5.11f << Pattern::Thousandths << comma << "5,110";
    QTest::newRow("zero") << 0.0f << Pattern::Hundredths << comma << "0,00";
    QTest::newRow("point separator") << 7.6f << Pattern::Tenths << point << "7.6";
    QTest::newRow("other one-character separator") << 2.5f << Pattern::Tenths << QChar(u'\u066B')
                                                   << QString::fromUtf16(u"2\u066B5");
    // 0.25 is exact in binary: the digit string rounds the tie up, where
    // printf's round-half-even would give 0.2.
    QTest::newRow("exact tie rounds up") << 0.25f << Pattern::Tenths << comma << "0,3";
    QTest::newRow("exact tie, hundredths") << 0.125f << Pattern::Hundredths << comma << "0,13";
    // 0.45f is 0.4499999880...: rounding the float itself (0.45f * 10 == 4.5f)
    // would carry to 0,5.
    QTest::newRow("float just below a tie") << 0.45f << Pattern::Tenths << comma << "0,4";
    QTest::newRow("float just below, hundredths") << 2.675f << Pattern::Hundredths << comma << "2,67";
    QTest::newRow("float just above a tie") << 8.345f << Pattern::Hundredths << comma << "8,35";
    QTest::newRow("carry through nines") << 9.96f << Pattern::Tenths << comma << "10,0";
    QTest::newRow("carry into a new digit, whole") << 9.5f << Pattern::Whole << comma << "10";
    QTest::newRow("below one rounds to one") << 0.96f << Pattern::Tenths << comma << "1,0";
    QTest::newRow("tiny value") << 1e-30f << Pattern::Thousandths << comma << "0,000";
    // Only 18 significant digits are taken: the rest are written as zeros.
    QTest::newRow("huge value, 18 digits") << 1e20f << Pattern::Whole << comma
                                           << "100000002004087734000";
    QTest::newRow("negative value") << -1.5f << Pattern::Tenths << comma << "-1,5";
    QTest::newRow("negative rounding to zero") << -0.04f << Pattern::Tenths << comma << "0,0";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << Pattern::Tenths
                                  << comma << "NAN";
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << Pattern::Whole << comma
                              << "INF";
    QTest::newRow("negative infinity") << -std::numeric_limits<float>::infinity()
                                       << Pattern::Whole << comma << "-INF";
    // clang-format on
}

void TestNumberText::format()
{
    QFETCH(float, value);
    QFETCH(Pattern, pattern);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(quiz::formatNumber(value, pattern, separator), text);
}

void TestNumberText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<quiz::ReadError>("error");
    QTest::addColumn<double>("value");

    const QChar comma(u',');
    const QChar point(u'.');
    using E = quiz::ReadError;
    // clang-format off
    QTest::newRow("tenths") << "7,6" << comma << E::None << 7.6;
    QTest::newRow("whole") << "4" << comma << E::None << 4.0;
    QTest::newRow("leading zero") << "0,22" << comma << E::None << 0.22;
    QTest::newRow("thousandths") << "5,110" << comma << E::None << 5.11;
    QTest::newRow("point separator") << "1.12" << point << E::None << 1.12;
    QTest::newRow("surrounding spaces") << " 5,5 " << comma << E::None << 5.5;
    QTest::newRow("sign") << "-2,5" << comma << E::None << -2.5;
    QTest::newRow("overflow") << QString(400, u'9') << comma << E::None
                              << std::numeric_limits<double>::infinity();
    QTest::newRow("underflow") << "0," + QString(400, u'0') + "1" << comma << E::None << 0.0;
    QTest::newRow("point under a comma") << "1.12" << comma << E::NotANumber << 0.0;
    QTest::newRow("comma under a point") << "1,12" << point << E::NotANumber << 0.0;
    QTest::newRow("two separators") << "1,2,3" << comma << E::NotANumber << 0.0;
    QTest::newRow("separator alone") << "," << comma << E::NotANumber << 0.0;
    QTest::newRow("letters") << "abc" << comma << E::NotANumber << 0.0;
    QTest::newRow("inner space") << "1 2" << comma << E::NotANumber << 0.0;
    QTest::newRow("arabic-indic digits") << QString::fromUtf16(u"\u0661") << comma << E::NotANumber << 0.0;
    QTest::newRow("empty") << "" << comma << E::Empty << 0.0;
    QTest::newRow("only spaces") << "   " << comma << E::Empty << 0.0;
    // clang-format on
}

void TestNumberText::read()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(quiz::ReadError, error);
    QFETCH(double, value);
    const quiz::ReadResult result = quiz::readNumber(text, separator);
    QCOMPARE(result.error, error);
    QCOMPARE(result.value, value);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
