// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

namespace quiz {

// The four format patterns: "0.0", "0.00", "0.000" and "0.".
enum class Pattern { Tenths, Hundredths, Thousandths, Whole };

constexpr int decimalsOf(Pattern pattern)
{
    switch (pattern) {
    case Pattern::Tenths:
        return 1;
    case Pattern::Hundredths:
        return 2;
    case Pattern::Thousandths:
        return 3;
    case Pattern::Whole:
        return 0;
    }
    return 0;
}

// A value held in integer thousandths (7,6 is 7600), written with at least
// one integer digit and exactly the pattern's decimals; "0." writes no
// separator. A value with more decimals than the pattern shows, which no
// operand or answer has, is rounded half up.
QString numberText(int thousandths, Pattern pattern, QChar separator);

} // namespace quiz
