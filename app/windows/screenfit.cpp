// SPDX-License-Identifier: GPL-3.0-or-later
// Windows gives every monitor a scale of its own and moves a window between
// them itself; the program could not start itself again at another scale as
// on Linux, so the window keeps the scale Windows gives it.
#include "screenfit.h"

namespace screenfit {

void fitScreen(QWidget *, char *const *) {}

} // namespace screenfit
