// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's title, for the task bar and the boxes' captions, and its icon.

#include <QIcon>
#include <QString>

namespace platform {

inline const QString applicationTitle = QStringLiteral("Математика 5-6кл.(v1.0)");

QIcon programIcon();

} // namespace platform
