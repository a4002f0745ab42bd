// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a drawing is rendered from its SVG file, where Qt has its SVG module:
// by the build ahead of time, and by the window at any other ratio.

#include <QColor>
#include <QImage>
#include <QSize>

class QSvgRenderer;

namespace prerendered {

// The part of the drawing from its top-left corner that `extent` asks for
// (all of it when empty), at its natural size and at a device pixel ratio,
// onto the underlay.
QImage render(QSvgRenderer &drawing, QSize extent, qreal ratio, const QColor &underlay);

} // namespace prerendered
