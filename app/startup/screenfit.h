// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window has a fixed size in the layout's pixels, which the desktop's
// scale multiplies. On a small screen at a large scale part of it would lie
// off the screen, out of reach of the mouse: the program then runs at the
// largest smaller scale at which the whole window, frame included, fits the
// screen's free area, and never below 1×. Qt fixes the scale when the
// application object starts, so the program starts once more at that scale,
// before its window is ever shown.

#include <QMargins>
#include <QSize>

class QWidget;

namespace startup {

// The room the window manager's frame takes around a window, in the desktop's
// pixels at 1×: a title bar and thin edges; the window's own scale does not
// change it, the desktop's does.
constexpr QMargins frameAllowance{4, 36, 4, 4};

// The largest scale not above the desktop's, either the desktop's own or a
// quarter step below it, at which a window of the given size in the layout's
// pixels, with its frame, fits an area of the given size in device pixels;
// 1 when none does. A desktop scale of 1 or less is kept as it is.
double fittingScale(double desktopScale, QSize window, QSize availableDevicePixels);

// Starts the program anew with the same arguments under Qt's global scale
// factor `factor`, before its window is ever shown; returns only where it
// cannot.
void startAgainAtScale(double factor, char *const *argv);

} // namespace startup
