// SPDX-License-Identifier: GPL-3.0-or-later
// Any 32 bits as a float, written with every pattern and both separators, and
// held against an exact decimal expansion of that float.
#include "numbertext.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A non-negative decimal: digits from the least significant up, the lowest
// `scale` of them after the point.
struct Decimal {
    std::vector<int> digits;
    int scale = 0;
};

void multiply(std::vector<int> &digits, std::int64_t factor)
{
    std::int64_t carry = 0;
    for (int &digit : digits) {
        const std::int64_t product = digit * factor + carry;
        digit = int(product % 10);
        carry = product / 10;
    }
    for (; carry > 0; carry /= 10)
        digits.push_back(int(carry % 10));
}

// base^count, a few powers at a time to keep the passes over the digits few.
void multiplyByPower(std::vector<int> &digits, int base, int count)
{
    const int perPass = base == 2 ? 40 : 17;
    for (; count > 0; count -= perPass) {
        std::int64_t factor = 1;
        for (int i = 0; i < std::min(count, perPass); ++i)
            factor *= base;
        multiply(digits, factor);
    }
}

void addUnitAt(std::vector<int> &digits, std::size_t place)
{
    for (; place < digits.size(); ++place) {
        if (++digits[place] < 10)
            return;
        digits[place] = 0;
    }
    digits.push_back(1);
}

// A float is m * 2^e with a 24-bit m; for negative e that is m * 5^-e / 10^-e,
// so the whole expansion is a product of small integers.
Decimal exactMagnitude(std::uint32_t bits)
{
    const std::uint32_t biased = (bits >> 23) & 0xffu;
    std::uint32_t mantissa = bits & 0x7fffffu;
    int exponent = -149;
    if (biased != 0) {
        mantissa |= 0x800000u;
        exponent = int(biased) - 150;
    }
    Decimal x;
    for (std::uint32_t m = mantissa; m > 0; m /= 10)
        x.digits.push_back(int(m % 10));
    if (x.digits.empty())
        x.digits.push_back(0);
    multiplyByPower(x.digits, exponent > 0 ? 2 : 5, std::abs(exponent));
    if (exponent < 0)
        x.scale = -exponent;
    return x;
}

// Round to nearest, an exact tie to an even last digit, as the C library
// prints. Ties do occur (2^-27 has 19 significant digits ending in 5), though
// none of them can move a digit within three decimals.
void roundSignificant(Decimal &x, int kept)
{
    int top = int(x.digits.size()) - 1;
    while (top > 0 && x.digits[std::size_t(top)] == 0)
        --top;
    const int cut = top + 1 - kept;
    if (cut <= 0)
        return;
    const auto low = x.digits.begin();
    const int first = x.digits[std::size_t(cut - 1)];
    const bool beyondHalf = std::any_of(low, low + (cut - 1), [](int d) { return d != 0; });
    const bool odd = x.digits[std::size_t(cut)] % 2 == 1;
    const bool up = first > 5 || (first == 5 && (beyondHalf || odd));
    std::fill(low, low + cut, 0);
    if (up)
        addUnitAt(x.digits, std::size_t(cut));
}

void roundHalfUp(Decimal &x, int decimals)
{
    if (x.scale < decimals) {
        x.digits.insert(x.digits.begin(), std::size_t(decimals - x.scale), 0);
        x.scale = decimals;
    }
    // Leading zeros of a value below one, up to the units digit.
    if (int(x.digits.size()) <= x.scale)
        x.digits.resize(std::size_t(x.scale) + 1, 0);
    const int dropped = x.scale - decimals;
    if (dropped > 0) {
        const bool up = x.digits[std::size_t(dropped - 1)] >= 5;
        x.digits.erase(x.digits.begin(), x.digits.begin() + dropped);
        x.scale = decimals;
        if (up)
            addUnitAt(x.digits, 0);
    }
}

QString expected(std::uint32_t bits, int decimals, QChar separator)
{
    Decimal x = exactMagnitude(bits);
    roundSignificant(x, 18);
    roundHalfUp(x, decimals);

    const std::size_t scale = std::size_t(x.scale);
    std::size_t top = x.digits.size() - 1;
    while (top > scale && x.digits[top] == 0)
        --top;
    QString text;
    const bool negative = (bits >> 31) != 0;
    if (negative && std::any_of(x.digits.begin(), x.digits.end(), [](int d) { return d != 0; }))
        text += QLatin1Char('-');
    for (std::size_t i = top + 1; i-- > scale;)
        text += QLatin1Char(char('0' + x.digits[i]));
    if (decimals > 0) {
        text += separator;
        for (std::size_t i = scale; i-- > 0;)
            text += QLatin1Char(char('0' + x.digits[i]));
    }
    return text;
}

void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::uint32_t bits;
    std::memcpy(&bits, data, sizeof bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);

    const bool nan = (bits & 0x7f800000u) == 0x7f800000u && (bits & 0x7fffffu) != 0;
    const bool infinite = (bits & 0x7fffffffu) == 0x7f800000u;
    for (const quiz::Pattern pattern : {quiz::Pattern::Tenths, quiz::Pattern::Hundredths,
                                        quiz::Pattern::Thousandths, quiz::Pattern::Whole}) {
        for (const QChar separator : {QChar(u','), QChar(u'.')}) {
            const QString text = quiz::formatNumber(value, pattern, separator);
            QString want;
            if (nan)
                want = QStringLiteral("NAN");
            else if (infinite)
                want = (bits >> 31) != 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
            else
                want = expected(bits, quiz::decimalsOf(pattern), separator);
            if (text != want)
                fail(QStringLiteral("bits %1 with %2 decimals: wrote %3, expected %4")
                         .arg(bits, 8, 16, QLatin1Char('0'))
                         .arg(quiz::decimalsOf(pattern))
                         .arg(text, want));
        }
    }
    return 0;
}
