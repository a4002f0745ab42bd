// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/systemsettings.h"

#include <QFont>
#include <QLocale>

#include <ctime>

namespace flow {

void registerFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The layout's sans face on Windows (layout/form1.cpp), where even that is
    // missing (Wine).
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"),
                              QStringLiteral("Liberation Sans"));
}

QChar regionalDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.isEmpty() || separator.front().isSurrogate())
        return QLatin1Char('.');
    return separator.front();
}

std::uint32_t calendarSeconds()
{
    return std::uint32_t(std::time(nullptr));
}

} // namespace flow
