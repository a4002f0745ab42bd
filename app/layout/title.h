// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's title, for the task bar and the boxes' captions.

#include <QString>

namespace layout {

inline const QString applicationTitle = QStringLiteral("Математика 5-6кл.(v1.0)");

} // namespace layout
