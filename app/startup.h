// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program settles with the desktop before and right after the
// application object exists: which window system to use, a runtime directory
// Qt need not create, and one plain line instead of Qt's abort when there is
// no desktop to show the window on, or when it goes away.

namespace startup {

// Before the application object: may end the program.
void prepare();

// Right after the application object has connected to the desktop.
void started();

} // namespace startup
