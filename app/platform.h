// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything the program asks of the desktop lives here: the regional decimal
// separator, the clock, fonts, the icon and the three kinds of modal box.

#include <QChar>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>

namespace platform {

inline const QString applicationTitle = QStringLiteral("Математика 5-6кл.(v1.0)");

void registerFontSubstitutes();
QIcon programIcon();

// The first character of the regional decimal separator, "." when it is not
// one character. QLocale() is the system locale, since the program never
// sets another default.
QChar regionalDecimalSeparator();

std::uint32_t calendarSeconds();

void showInformationBox(QWidget *parent, const QString &text);
void showWarningBox(QWidget *parent, const QString &text);
void showErrorBox(QWidget *parent, const QString &message);

// The error box appends a full stop after any last character above it.
QString errorBoxText(const QString &message);

// Qt's own frames are built without exceptions, so every handler runs through
// this wrapper, which turns an escaping exception into the error box.
template <class Handler> void runGuarded(QWidget *parent, Handler &&handler) noexcept
{
    try {
        try {
            handler();
        } catch (const std::exception &error) {
            showErrorBox(parent, QString::fromUtf8(error.what()));
        } catch (...) {
            showErrorBox(parent, QStringLiteral("Exception"));
        }
    } catch (...) { // NOLINT(bugprone-empty-catch)
        // Showing the box itself failed (out of memory): nothing more to do.
    }
}

} // namespace platform
