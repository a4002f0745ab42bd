// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program settles with the desktop before and right after the
// application object exists: which window system to use, a runtime directory
// Qt need not create, and one plain line instead of Qt's abort when there is
// no desktop to show the window on, or when it goes away.

#include <functional>

class QWidget;

namespace startup {

// The whole program, from the desktop checks to the end of the event loop;
// `watch`, when given, sees the window before it is first shown.
int run(int argc, char *argv[], const std::function<void(QWidget &window)> &watch = {});

// Before the application object: may end the program.
void prepare();

// Right after the application object has connected to the desktop.
void started();

} // namespace startup
