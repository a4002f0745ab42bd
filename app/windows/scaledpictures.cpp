// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' Qt has no SVG module: at a ratio the build rendered no picture
// for, the window shows the nearest larger rendering scaled down.
#include "prerendered.h"

namespace prerendered {

Rendering atOtherRatio(const QString &drawing, QSize extent, qreal ratio, const QColor &underlay)
{
    std::optional<Rendering> scaled = scaledFrom(drawing, extent, ratio, underlay);
    return scaled ? std::move(*scaled) : Rendering{};
}

} // namespace prerendered
