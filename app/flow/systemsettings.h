// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window asks of the system it runs on: the regional decimal
// separator and the clock.

#include <QChar>

#include <cstdint>

namespace flow {

// The first character of the regional decimal separator, "." when it is not
// one character. QLocale() is the system locale, since the program never
// sets another default.
QChar regionalDecimalSeparator();

std::uint32_t calendarSeconds();

} // namespace flow
