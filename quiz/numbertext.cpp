// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <cstdint>
#include <cstdlib>

namespace quiz {

QString numberText(int thousandths, Pattern pattern, QChar separator)
{
    const int decimals = decimalsOf(pattern);
    std::int64_t step = 1; // thousandths in one unit of the last decimal shown
    for (int d = decimals; d < 3; ++d)
        step *= 10;
    std::int64_t scale = 1; // units of the last decimal in a whole
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // Widened, so that even the most negative value has a magnitude.
    const std::int64_t units = (std::llabs(thousandths) + step / 2) / step;

    QString text;
    // A negative value that rounds to zero is written without its sign.
    if (thousandths < 0 && units != 0)
        text += QLatin1Char('-');
    text += QString::number(units / scale);
    if (decimals > 0)
        text += separator + QString::number(units % scale).rightJustified(decimals, u'0');
    return text;
}

} // namespace quiz
