// SPDX-License-Identifier: GPL-3.0-or-later
#include "examples.h"

#include <QTest>

#include <set>

using namespace quiz;

// Checks the drawing of examples over a long series of seeds, without any window. One test
// compares the single digits with the ranges in exampleRules, another the finished operands, and
// the last two cover different seeds and the arithmetic that turns digits into thousandths. The
// seeds are the fixed numbers from 0 up, so a failing one can be looked up again.
class TestExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitsStayInRangesAndReachEveryValue();
    void firstOperandExceedsSecond();
    void neighbouringSecondsDiffer();
    void thousandthsCarry();
};

namespace {

// Must be large enough for the rarest digit value to turn up, as the first test fails if one is
// never drawn.
constexpr int seeds = 20000;

// Every place of both operands of one row, with its range.
struct Place {
    int Digits::*digit;
    DigitRange OperandRule::*range;
};
constexpr Place places[] = {
    {&Digits::ones, &OperandRule::ones},
    {&Digits::tenths, &OperandRule::tenths},
    {&Digits::hundredths, &OperandRule::hundredths},
    {&Digits::thousandths, &OperandRule::thousandths},
};

} // namespace

void TestExamples::digitsStayInRangesAndReachEveryValue()
{
    // seen[row][operand][place] collects every digit value drawn there.
    std::set<int> seen[rowCount][2][4];
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        const auto rows = drawDigits(seed);
        for (int k = 0; k < rowCount; ++k) {
            const Digits *operands[] = {&rows[k].first, &rows[k].second};
            const OperandRule *specs[] = {&exampleRules[k].first, &exampleRules[k].second};
            for (int o = 0; o < 2; ++o) {
                for (int p = 0; p < 4; ++p) {
                    const int digit = operands[o]->*places[p].digit;
                    const DigitRange range = specs[o]->*places[p].range;
                    // Both ends of a range are allowed values. The message counts rows and
                    // operands from one, but places from zero in the order of the table above.
                    if (digit < range.lo || digit > range.hi)
                        QFAIL(qPrintable(
                            QStringLiteral("row %1 operand %2 place %3: %4 outside %5-%6")
                                .arg(k + 1)
                                .arg(o + 1)
                                .arg(p)
                                .arg(digit)
                                .arg(range.lo)
                                .arg(range.hi)));
                    seen[k][o][p].insert(digit);
                }
            }
        }
    }
    for (int k = 0; k < rowCount; ++k) {
        for (int o = 0; o < 2; ++o) {
            const OperandRule &spec = o == 0 ? exampleRules[k].first : exampleRules[k].second;
            for (int p = 0; p < 4; ++p) {
                const DigitRange range = spec.*places[p].range;
                // Values outside the range have already failed above, so the number of distinct
                // values is enough: a range of 0 to 9 is complete with 10, and one with equal ends
                // with 1.
                QVERIFY2(int(seen[k][o][p].size()) == range.hi - range.lo + 1,
                         qPrintable(QStringLiteral("row %1 operand %2 place %3 misses a digit")
                                        .arg(k + 1)
                                        .arg(o + 1)
                                        .arg(p)));
            }
        }
    }
}

// The comparison is strict, so equal operands fail too and a difference can be neither zero nor
// negative.
void TestExamples::firstOperandExceedsSecond()
{
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        const Examples examples = drawExamples(seed);
        for (int k = 0; k < rowCount; ++k)
            QVERIFY(examples[k].first > examples[k].second);
    }
}

void TestExamples::neighbouringSecondsDiffer()
{
    // One differing operand in any row is enough for the two sets to count as different.
    const auto same = [](const Examples &a, const Examples &b) {
        for (int k = 0; k < rowCount; ++k) {
            if (a[k].first != b[k].first || a[k].second != b[k].second)
                return false;
        }
        return true;
    };
    // Neighbouring seconds give other tests (the chance of all twenty operands
    // agreeing by accident is negligible).
    QVERIFY(!same(drawExamples(1766265600u), drawExamples(1766265601u)));
}

void TestExamples::thousandthsCarry()
{
    // Row 9's 11 thousandths carry into the hundredths: 5 + 0.1 + 0.04 + 0.011.
    QCOMPARE(thousandthsOf({5, 1, 4, 11}), 5151);
    // The plain case without a carry: 700 + 80 = 780, with zeros in the first and the last place.
    QCOMPARE(thousandthsOf({0, 7, 8, 0}), 780);
}

// The guiless main creates no GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
