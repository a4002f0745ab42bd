// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The faces the layout names, as the system the program runs on should draw
// them.

#include <QString>

namespace layoutfaces {

inline QString timesNewRoman()
{
    return QStringLiteral("Times New Roman");
}

// On Windows "MS Sans Serif" is a bitmap font made for small sizes: at the
// layout's 32 px it draws no minus sign at all, and its 24 px equals sign
// shrinks to a dash. Windows itself draws the name with Microsoft Sans Serif,
// its scalable successor, wherever text is scaled; so does the program.
inline QString msSansSerif()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Microsoft Sans Serif");
#else
    return QStringLiteral("MS Sans Serif");
#endif
}

} // namespace layoutfaces
