// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The faces the window draws with. The layout names Windows faces, which
// stand-ins replace where they are missing.
//
// The faces a build carries inside itself, for a system that may have other
// versions of them or no fonts at all: the one-file Linux program carries
// the Liberation faces the layout draws with and DejaVu Sans for what
// Liberation lacks. Other builds carry none and take the system's.

namespace startup {

// Hides the system's own faces of the carried families from fontconfig, so
// that the carried ones are drawn: Qt draws a family's face from whichever
// maker it met first, and the system's are met first. Before the
// application object; nothing is written to disk. Only where faces are
// carried.
void preferBundledFaces();

// Both need the application object.
void registerFontSubstitutes();
// Registers every carried face with Qt.
void registerCarriedFaces();

} // namespace startup
