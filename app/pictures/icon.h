// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's icon, for the title bar and the task bar.

#include <QIcon>

namespace pictures {

QIcon programIcon();

} // namespace pictures
