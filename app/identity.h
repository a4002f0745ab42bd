// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program names and shows itself on the desktop.

#include <QIcon>
#include <QString>

namespace platform {

inline const QString applicationTitle = QStringLiteral("Математика 5-6кл.(v1.0)");
// Lets Wayland task bars match the window to its desktop entry.
inline const QString desktopFileName = QStringLiteral("io.github.matematika56.matematika");

QIcon programIcon();

} // namespace platform
