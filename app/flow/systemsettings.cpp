// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/systemsettings.h"

#include <QLocale>

#include <ctime>

namespace flow {

// Asks Qt and the clock afresh on each call; nothing is cached here.
QChar regionalDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    // Half a surrogate pair is not a character by itself.
    if (separator.isEmpty() || separator.front().isSurrogate())
        return QLatin1Char('.');
    return separator.front();
}

std::uint32_t calendarSeconds()
{
    return std::uint32_t(std::time(nullptr));
}

} // namespace flow
