// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every setting the program makes for itself on Linux, each with its reason,
// before and right after the application object exists: a runtime directory
// Qt need not create, no session bus of its own, one accessibility bridge, no
// OpenGL, which window system to use, and the scale a start anew runs at; and
// one plain line instead of Qt's abort when there is no desktop to show the
// window on, or when it goes away.

#include <functional>

class QWidget;

namespace startup {

// The whole program, from the desktop checks to the end of the event loop;
// `watch`, when given, sees the window before it is first shown.
int run(int argc, char *argv[], const std::function<void(QWidget &window)> &watch = {});

// Right after the application object, in the program, the window's suites and
// the benchmarks alike: the faces' stand-ins, the carried faces and, on
// Windows, the watch on the regional settings.
void prepareApplication();

// Before the application object: may end the program.
void prepare();

// Right after the application object has connected to the desktop.
void started();

// Starts the program anew with the same arguments under Qt's global scale
// factor `factor`, before its window is ever shown; returns only where it
// cannot.
void startAgainAtScale(double factor, char *const *argv);

} // namespace startup
