// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's start, and what it shares with the tests and benchmarks.

#include <functional>

class QWidget;

namespace startup {

// The whole program, from the desktop checks to the end of the event loop;
// `watch`, when given, sees the window before it is first shown.
int run(int argc, char *argv[], const std::function<void(QWidget &window)> &watch = {});

// Right after the application object, in the program, the window's suites and
// the benchmarks alike: the faces' stand-ins, the carried faces and what the
// desktop settles once the application object exists (desktopStarted; on
// Windows the watch on the regional settings).
void prepareApplication();

} // namespace startup
