// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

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

// Writes the value as its first 18 significant digits, then rounds that digit
// string half up to the pattern's decimals: 0.25f with Tenths gives "0,3" even
// though the float itself lies just below 0.25.
QString formatNumber(float value, Pattern pattern, QChar separator);

enum class ReadError { None, Empty, NotANumber };

struct ReadResult {
    double value = 0.0;
    ReadError error = ReadError::None;
    bool ok() const { return error == ReadError::None; }
};

// Accepts an optional sign, digits and at most one separator with at least
// one digit, surrounded by optional spaces. Never depends on the C locale.
ReadResult readNumber(QStringView text, QChar separator);

} // namespace quiz
