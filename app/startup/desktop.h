// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program settles with the desktop of the system it runs on, each
// system in a file of its own: Linux in desktop.cpp and screenfit.cpp,
// Windows in windows/desktop.cpp.

class QWidget;

namespace startup {

// Before the application object: may end the program.
void prepareDesktop();

// Right after the application object (prepareApplication).
void desktopStarted();

// Before the window is first shown: may start the program again at a scale
// at which the window fits its screen.
void fitScreen(QWidget *window, char *const *argv);

} // namespace startup
