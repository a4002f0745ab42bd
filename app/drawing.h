// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program icon is drawn from: the SVG file itself where Qt has its
// SVG module, else bitmaps the build drew from the same file (the Windows
// build, whose static Qt has no SVG module). The pictures are prerendered
// for both (prerendered.h).

#ifdef MATEMATIKA_BITMAP_DRAWINGS
#include "bitmapdrawing.h"
using Drawing = BitmapDrawing;
#else
#include <QSvgRenderer>
using Drawing = QSvgRenderer;
#endif
