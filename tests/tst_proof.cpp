// SPDX-License-Identifier: GPL-3.0-or-later
// Every example the drawing can set, run through the program's own path from
// digits to operand and correct-answer texts, and held against plain integer
// arithmetic written out digit by digit.
#include "examples.h"
#include "grading.h"
#include "numbertext.h"

#include <QTest>

#include <algorithm>
#include <functional>

using namespace quiz;

class TestProof : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyExample_data();
    void everyExample();
};

namespace {

enum class Borrow { Never, Always, Sometimes };

// Calls visit once for every combination of digits within the given ranges.
void forEachDigits(const OperandRule &spec, const std::function<void(const Digits &)> &visit)
{
    for (int o = spec.ones.lo; o <= spec.ones.hi; ++o)
        for (int t = spec.tenths.lo; t <= spec.tenths.hi; ++t)
            for (int h = spec.hundredths.lo; h <= spec.hundredths.hi; ++h)
                for (int m = spec.thousandths.lo; m <= spec.thousandths.hi; ++m)
                    visit({o, t, h, m});
}

int valueOf(const Digits &d)
{
    return d.ones * 1000 + d.tenths * 100 + d.hundredths * 10 + d.thousandths;
}

// The exact decimal as a digit string: the point goes before the last three
// digits and the decimals beyond `decimals` are cut off. Empty when a digit
// cut off is not zero, which no operand or answer may have: no text equals it.
QString decimalText(int thousandths, int decimals, QChar separator)
{
    if (thousandths < 0)
        return {};
    const QString digits = QString::number(thousandths).rightJustified(4, u'0');
    const QString fraction = digits.right(3);
    if (fraction.mid(decimals) != QString(3 - decimals, u'0'))
        return {};
    QString text = digits.left(digits.size() - 3);
    if (decimals > 0)
        text += separator + fraction.left(decimals);
    return text;
}

// An operand is written down to the lowest place any of its digits is drawn
// for, and an answer with the decimals of the longer operand, as a pupil
// writes a column subtraction.
int writtenDecimals(const OperandRule &spec)
{
    if (spec.thousandths.hi > 0)
        return 3;
    if (spec.hundredths.hi > 0)
        return 2;
    return spec.tenths.hi > 0 ? 1 : 0;
}

// A column subtraction borrows at some place exactly when the first operand's
// lower places, taken together, are smaller than the second's.
bool needsBorrow(int first, int second)
{
    for (int place = 10; place <= 1000; place *= 10) {
        if (first % place < second % place)
            return true;
    }
    return false;
}

struct Tally {
    int checked = 0;
    int borrowing = 0;
    int mismatches = 0;
    QStringList firstMismatches;

    void mismatch(const QString &what)
    {
        ++mismatches;
        if (firstMismatches.size() < 10)
            firstMismatches << what;
    }
};

// The operand's text as the window writes it, checked against the exact
// decimal; returns the text.
QString operandText(const Digits &digits, const OperandRule &spec, QChar separator, Tally &tally)
{
    const QString text = numberText(thousandthsOf(digits), spec.pattern, separator);
    const QString expected = decimalText(valueOf(digits), writtenDecimals(spec), separator);
    if (text != expected)
        tally.mismatch(QStringLiteral("operand %1 written as %2").arg(expected, text));
    return text;
}

} // namespace

void TestProof::everyExample_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("combinations");
    QTest::addColumn<Borrow>("borrow");

    // Counted and copied by hand from the example table, so that a range
    // mistyped in the program's table shows up here; a mistyped pattern shows
    // up against the places its ranges draw.
    struct Expected {
        int combinations;
        Borrow borrow;
    };
    const Expected rows[rowCount] = {
        {12 * 16, Borrow::Never},   {12 * 4, Borrow::Never},   {96 * 16, Borrow::Never},
        {8 * 56, Borrow::Always},   {20 * 32, Borrow::Always}, {20 * 9, Borrow::Always},
        {120 * 16, Borrow::Always}, {40 * 32, Borrow::Always}, {576 * 64, Borrow::Sometimes},
        {512 * 45, Borrow::Always},
    };
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        for (int k = 0; k < rowCount; ++k) {
            QTest::addRow("row %d, separator %c", k + 1, char(separator.unicode()))
                << k << separator << rows[k].combinations << rows[k].borrow;
        }
    }
}

void TestProof::everyExample()
{
    QFETCH(int, row);
    QFETCH(QChar, separator);
    QFETCH(int, combinations);
    QFETCH(Borrow, borrow);

    const ExampleRule &spec = exampleRules[row];
    const int answerDecimals = std::max(writtenDecimals(spec.first), writtenDecimals(spec.second));
    Tally tally;
    forEachDigits(spec.first, [&](const Digits &first) {
        const QString firstText = operandText(first, spec.first, separator, tally);
        forEachDigits(spec.second, [&](const Digits &second) {
            const QString secondText = operandText(second, spec.second, separator, tally);
            ++tally.checked;

            const int a = valueOf(first);
            const int b = valueOf(second);
            if (a <= b)
                tally.mismatch(QStringLiteral("%1 does not exceed %2").arg(firstText, secondText));
            if (needsBorrow(a, b))
                ++tally.borrowing;

            const Example example{thousandthsOf(first), thousandthsOf(second)};
            const QString answer = correctAnswer(example, spec.answer, separator);
            const QString expected = decimalText(a - b, answerDecimals, separator);
            if (answer != expected)
                tally.mismatch(QStringLiteral("%1 - %2 gives %3, exactly %4")
                                   .arg(firstText, secondText, answer)
                                   .arg(a - b));
        });
    });

    qInfo("row %d: %d combinations checked, %d of them borrow", row + 1, tally.checked,
          tally.borrowing);
    for (const QString &what : std::as_const(tally.firstMismatches))
        qWarning("%s", qPrintable(what));
    QCOMPARE(tally.mismatches, 0);
    QCOMPARE(tally.checked, combinations);
    switch (borrow) {
    case Borrow::Never:
        QCOMPARE(tally.borrowing, 0);
        break;
    case Borrow::Always:
        QCOMPARE(tally.borrowing, tally.checked);
        break;
    case Borrow::Sometimes:
        QVERIFY(tally.borrowing > 0);
        QVERIFY(tally.borrowing < tally.checked);
        break;
    }
}

QTEST_GUILESS_MAIN(TestProof)
#include "tst_proof.moc"
