// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kind of drawing the window's pictures and icon are shown from: the SVG
// files themselves where Qt has its SVG module, else bitmaps the build drew
// from the same files (the Windows build, whose static Qt has no SVG module).

#ifdef MATEMATIKA_BITMAP_DRAWINGS
#include "bitmapdrawing.h"
using Drawing = BitmapDrawing;
#else
#include <QSvgRenderer>
using Drawing = QSvgRenderer;
#endif
