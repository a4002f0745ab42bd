// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace layout {

// Where the middle of a text's ink lies below the top of its line, in
// logical pixels, as the text is rasterised at a device pixel ratio: the
// faces' glyph boxes are too coarse for thin strokes such as a minus.
qreal inkMiddle(const QFont &font, const QString &text, qreal devicePixelRatio);

} // namespace layout
