// SPDX-License-Identifier: GPL-3.0-or-later
// Windows always has a desktop to show the window on, and Qt's Windows
// plugin creates nothing at start that would outlive the run: nothing to
// settle before or after the application object.
#include "startup.h"

namespace startup {

void prepare() {}

void started() {}

} // namespace startup
