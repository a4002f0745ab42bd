// SPDX-License-Identifier: GPL-3.0-or-later
// Every example the drawing can set, run through the program's own path from
// digits to correct-answer text, and held against plain integer arithmetic.
#include "examples.h"
#include "grading.h"
#include "numbertext.h"

#include <QTest>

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

int thousandthsOf(const Digits &d)
{
    return d.ones * 1000 + d.tenths * 100 + d.hundredths * 10 + d.thousandths;
}

constexpr int powerOfTen(int exponent)
{
    int result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

// The exact decimal, written with the given number of decimals; empty when
// the value has more decimals than that, which no operand or answer may have.
QString decimalText(int thousandths, int decimals, QChar separator)
{
    const int step = powerOfTen(3 - decimals);
    if (thousandths < 0 || thousandths % step != 0)
        return {};
    const int units = thousandths / step;
    const int scale = powerOfTen(decimals);
    QString text = QString::number(units / scale);
    if (decimals > 0)
        text += separator + QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    return text;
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

// The operand's text as the window shows it, checked against the exact
// decimal and read back; returns the text.
QString operandText(const Digits &digits, const OperandRule &spec, QChar separator, Tally &tally)
{
    const float value = operandValue(digits);
    const QString text = formatNumber(value, spec.pattern, separator);
    const int exact = thousandthsOf(digits);
    const QString expected = decimalText(exact, decimalsOf(spec.pattern), separator);
    if (expected.isEmpty())
        tally.mismatch(QStringLiteral("%1 thousandths cannot be shown with %2 decimals")
                           .arg(exact)
                           .arg(decimalsOf(spec.pattern)));
    else if (text != expected)
        tally.mismatch(QStringLiteral("operand %1 written as %2").arg(expected, text));

    const ReadResult back = readNumber(text, separator);
    // Both sides are correctly rounded conversions of the same decimal.
    if (!back.ok() || back.value != exact / 1000.0)
        tally.mismatch(
            QStringLiteral("operand text %1 reads back as %2").arg(text).arg(back.value));
    else if (float(back.value) != value)
        tally.mismatch(
            QStringLiteral("operand text %1 does not read back to the drawn value").arg(text));
    return text;
}

} // namespace

void TestProof::everyExample_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("combinations");
    QTest::addColumn<Borrow>("borrow");
    QTest::addColumn<QList<int>>("decimals");

    // Counted and copied by hand from the example and row tables, so that a
    // range or pattern mistyped in the program's table shows up here.
    struct Expected {
        int combinations;
        Borrow borrow;
        int firstDecimals, secondDecimals, answerDecimals;
    };
    const Expected rows[rowCount] = {
        {12 * 16, Borrow::Never, 1, 1, 1},      {12 * 4, Borrow::Never, 2, 0, 2},
        {96 * 16, Borrow::Never, 2, 1, 2},      {8 * 56, Borrow::Always, 0, 2, 2},
        {20 * 32, Borrow::Always, 1, 2, 2},     {20 * 9, Borrow::Always, 1, 1, 1},
        {120 * 16, Borrow::Always, 2, 1, 2},    {40 * 32, Borrow::Always, 1, 2, 2},
        {576 * 64, Borrow::Sometimes, 3, 3, 3}, {512 * 45, Borrow::Always, 3, 3, 3},
    };
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        for (int k = 0; k < rowCount; ++k) {
            const Expected &row = rows[k];
            QTest::addRow("row %d, separator %c", k + 1, char(separator.unicode()))
                << k << separator << row.combinations << row.borrow
                << QList<int>{row.firstDecimals, row.secondDecimals, row.answerDecimals};
        }
    }
}

void TestProof::everyExample()
{
    QFETCH(int, row);
    QFETCH(QChar, separator);
    QFETCH(int, combinations);
    QFETCH(Borrow, borrow);
    QFETCH(QList<int>, decimals);

    const ExampleRule &spec = exampleRules[row];
    QCOMPARE(QList<int>({decimalsOf(spec.first.pattern), decimalsOf(spec.second.pattern),
                         decimalsOf(spec.answer)}),
             decimals);
    Tally tally;
    forEachDigits(spec.first, [&](const Digits &first) {
        const QString firstText = operandText(first, spec.first, separator, tally);
        forEachDigits(spec.second, [&](const Digits &second) {
            const QString secondText = operandText(second, spec.second, separator, tally);
            ++tally.checked;

            const int a = thousandthsOf(first);
            const int b = thousandthsOf(second);
            if (a <= b)
                tally.mismatch(QStringLiteral("%1 does not exceed %2").arg(firstText, secondText));
            if (needsBorrow(a, b))
                ++tally.borrowing;

            const CorrectAnswer answer =
                correctAnswer(firstText, secondText, separator, spec.answer, separator);
            const QString expected = decimalText(a - b, decimalsOf(spec.answer), separator);
            if (!answer.ok() || expected.isEmpty() || answer.text != expected)
                tally.mismatch(QStringLiteral("%1 - %2 gives %3, exactly %4")
                                   .arg(firstText, secondText, answer.text)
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
