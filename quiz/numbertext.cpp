// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quiz {

namespace {

constexpr int significantDigits = 18;

// The value as a digit string and the count of its digits before the point;
// the count can be zero or negative for values below 0.1.
struct DecimalExpansion {
    std::string digits;
    int pointPosition = 0;
};

DecimalExpansion expand(double magnitude)
{
    if (magnitude == 0.0)
        return {"0", 1};
    // %.17e prints exactly 18 significant digits, correctly rounded by the C
    // library from the exact binary value.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, magnitude);
    DecimalExpansion result;
    const char *p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.digits.push_back(*p);
    }
    result.pointPosition = std::atoi(p + 1) + 1;
    return result;
}

// Rounds half up on the digit string itself, leaving at least one integer digit
// and exactly `decimals` digits after the point.
void roundToDecimals(DecimalExpansion &x, int decimals)
{
    if (x.pointPosition < 1) {
        x.digits.insert(0, std::string(1 - x.pointPosition, '0'));
        x.pointPosition = 1;
    }
    const std::size_t kept = std::size_t(x.pointPosition) + std::size_t(decimals);
    if (x.digits.size() < kept)
        x.digits.append(kept - x.digits.size(), '0');
    if (x.digits.size() == kept)
        return;
    const bool roundUp = x.digits[kept] >= '5';
    x.digits.resize(kept);
    if (!roundUp)
        return;
    std::size_t i = kept;
    while (i > 0) {
        --i;
        if (x.digits[i] != '9') {
            ++x.digits[i];
            return;
        }
        x.digits[i] = '0';
    }
    x.digits.insert(0, 1, '1');
    ++x.pointPosition;
}

} // namespace

QString formatNumber(float value, Pattern pattern, QChar separator)
{
    const double widened = value;
    if (std::isnan(widened))
        return QStringLiteral("NAN");
    if (std::isinf(widened))
        return widened < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const int decimals = decimalsOf(pattern);
    DecimalExpansion x = expand(std::fabs(widened));
    roundToDecimals(x, decimals);

    std::size_t firstSignificant = 0;
    while (firstSignificant + 1 < std::size_t(x.pointPosition) && x.digits[firstSignificant] == '0')
        ++firstSignificant;
    const bool allZero = x.digits.find_first_not_of('0') == std::string::npos;

    QString text;
    text.reserve(int(x.digits.size()) + 2);
    // A negative value that rounds to zero is written without its sign.
    if (std::signbit(widened) && !allZero)
        text += QLatin1Char('-');
    for (std::size_t i = firstSignificant; i < std::size_t(x.pointPosition); ++i)
        text += QLatin1Char(x.digits[i]);
    if (decimals > 0) {
        text += separator;
        for (std::size_t i = std::size_t(x.pointPosition); i < x.digits.size(); ++i)
            text += QLatin1Char(x.digits[i]);
    }
    return text;
}

ReadResult readNumber(QStringView text, QChar separator)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    if (begin == end)
        return {0.0, ReadError::Empty};

    // Rebuilt in the C notation so that std::from_chars, which ignores the
    // locale, does the correctly rounded conversion.
    std::string ascii;
    ascii.reserve(std::size_t(end - begin));
    qsizetype i = begin;
    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool seenSeparator = false;
    bool seenDigit = false;
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii.push_back(char(c.unicode()));
            seenDigit = true;
        } else if (c == separator && !seenSeparator) {
            ascii.push_back('.');
            seenSeparator = true;
        } else {
            return {0.0, ReadError::NotANumber};
        }
    }
    if (!seenDigit)
        return {0.0, ReadError::NotANumber};

    double value = 0.0;
    const auto [ptr, ec] =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Too many digits either way: an integer digit other than zero means
        // overflow, otherwise the value is too small to tell from zero.
        const auto point = ascii.find('.');
        const bool big = ascii.find_first_not_of('0') < std::min(point, ascii.size());
        value = big ? HUGE_VAL : 0.0;
    } else if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return {0.0, ReadError::NotANumber};
    return {negative ? -value : value, ReadError::None};
}

} // namespace quiz
