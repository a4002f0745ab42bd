// SPDX-License-Identifier: GPL-3.0-or-later
#include "svgpictures.h"

#include "prerendered.h"

#include <QPainter>
#include <QSvgRenderer>

namespace prerendered {

QImage render(QSvgRenderer &drawing, QSize extent, qreal ratio, const QColor &underlay)
{
    const QSize natural = drawing.defaultSize();
    const QSize shown = shownPart(extent, natural);
    // Rounded to whole device pixels: 101 by 50 logical at ratio 1.25 gives 126 by 63.
    QImage image((QSizeF(shown) * ratio).toSize(), formatFor(underlay));
    image.setDevicePixelRatio(ratio);
    image.fill(underlay);
    QPainter painter(&image);
    // The target is the full natural size, in logical pixels, so a smaller extent crops the
    // drawing instead of shrinking it.
    drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(natural)));
    painter.end();
    return image;
}

Rendering atOtherRatio(const QString &drawing, QSize extent, qreal ratio, const QColor &underlay)
{
    QSvgRenderer renderer(drawing);
    QImage image = render(renderer, extent, ratio, underlay);
    Rendering out{image.size(), shownPart(extent, renderer.defaultSize()), {}};
    // One tile covers the whole image, whose size had to be read before this move.
    out.tiles.push_back({QPoint(), std::move(image)});
    return out;
}

} // namespace prerendered
