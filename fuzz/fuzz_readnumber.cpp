// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a number text: a value or a clean error, never a crash, and the
// same answer as the C library's own conversion. The leading bytes, taken as a
// float, must also survive being written and read back.
#include "numbertext.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::abort();
}

// Bytes below 0x80 stand for themselves; the rest land on U+0660..U+06DF,
// which holds Arabic-Indic digits and the Arabic decimal separator, none of
// which a reader may take for our digits.
QString textOf(const std::uint8_t *data, std::size_t size)
{
    QString text;
    text.reserve(qsizetype(size));
    for (std::size_t i = 0; i < size; ++i)
        text += data[i] < 0x80 ? QChar(data[i]) : QChar(char16_t(0x0660 + (data[i] - 0x80)));
    return text;
}

QChar separatorOf(std::uint8_t byte)
{
    switch (byte % 4) {
    case 0:
        return u',';
    case 1:
        return u'.';
    case 2:
        return u'\u066B';
    default:
        break;
    }
    const QChar c(char16_t(byte >> 2));
    // A separator that is a digit, space or sign would make the text ambiguous.
    if (c.isDigit() || c == u' ' || c == u'+' || c == u'-')
        return u',';
    return c;
}

// The grammar the reader promises, checked on its own, with strtod doing the
// conversion: the program never calls setlocale, so strtod reads a point.
quiz::ReadResult expectedRead(const QString &text, QChar separator)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    if (begin == end)
        return {0.0, quiz::ReadError::Empty};
    const QStringView body = QStringView(text).mid(begin, end - begin);
    const bool negative = body.front() == u'-';
    const QStringView unsignedBody =
        body.front() == u'-' || body.front() == u'+' ? body.mid(1) : body;
    std::string c;
    int separators = 0;
    int digits = 0;
    for (const QChar ch : unsignedBody) {
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
            c += char(ch.unicode());
            ++digits;
        } else if (ch == separator) {
            c += '.';
            ++separators;
        } else {
            return {0.0, quiz::ReadError::NotANumber};
        }
    }
    if (digits == 0 || separators > 1)
        return {0.0, quiz::ReadError::NotANumber};
    const double value = std::strtod(c.c_str(), nullptr);
    return {negative ? -value : value, quiz::ReadError::None};
}

bool same(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

void checkRead(const QString &text, QChar separator)
{
    const quiz::ReadResult got = quiz::readNumber(text, separator);
    const quiz::ReadResult want = expectedRead(text, separator);
    if (got.error != want.error || !same(got.value, want.value))
        fail(QStringLiteral("\"%1\" read as %2 (error %3), expected %4 (error %5)")
                 .arg(text)
                 .arg(got.value, 0, 'g', 17)
                 .arg(int(got.error))
                 .arg(want.value, 0, 'g', 17)
                 .arg(int(want.error)));
}

void checkRoundTrip(float value, quiz::Pattern pattern, QChar separator)
{
    const QString text = quiz::formatNumber(value, pattern, separator);
    const quiz::ReadResult back = quiz::readNumber(text, separator);
    if (!std::isfinite(value)) {
        if (back.ok())
            fail(QStringLiteral("\"%1\" was read as a number").arg(text));
        return;
    }
    if (!back.ok())
        fail(QStringLiteral("\"%1\" written for %2 does not read").arg(text).arg(value, 0, 'g', 9));
    // Off by at most half a unit of the last decimal shown, plus what the 18
    // digits and the double conversion lose.
    const double halfUnit = 0.5 * std::pow(10.0, -quiz::decimalsOf(pattern));
    const double bound = halfUnit * (1 + 1e-9) + 1e-15 * (std::fabs(value) + std::fabs(back.value));
    if (!(std::fabs(back.value - double(value)) <= bound))
        fail(QStringLiteral("\"%1\" written for %2 reads back as %3")
                 .arg(text)
                 .arg(value, 0, 'g', 9)
                 .arg(back.value, 0, 'g', 17));
    const QString again = quiz::formatNumber(float(back.value), pattern, separator);
    if (again != text)
        fail(QStringLiteral("\"%1\" read back and written again gives \"%2\"").arg(text, again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    checkRead(textOf(data + 1, size - 1), separatorOf(data[0]));

    if (size >= 6) {
        float value;
        std::memcpy(&value, data, sizeof value);
        const auto pattern = quiz::Pattern(data[4] % 4);
        checkRoundTrip(value, pattern, separatorOf(data[5]));
    }
    return 0;
}
