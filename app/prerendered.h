// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's SVG drawings as it shows them: rendered at their natural size
// from the top-left corner onto one plain colour, at a device pixel ratio.
// The build renders them ahead of time at the usual ratios, with the same
// function (svgpictures.h), into run-length coded images: decoding one costs
// a fraction of parsing and rendering the drawing when the window first
// paints it, and a build whose Qt has no SVG module needs nothing else.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace prerendered {

// The part of a drawing from its top-left corner that `extent` asks for (all
// of it when empty), bounded to its natural size, in logical pixels.
QSize shownPart(QSize extent, QSize natural);

// The image format of a rendering onto that underlay.
QImage::Format formatFor(const QColor &underlay);

// A rendering kept as the tiles of it that differ from its underlay, placed
// in device pixels: the rest is the colour the control lies on anyway.
struct Tile {
    QPoint at;
    QImage image;
};
struct Rendering {
    QSize size;  // device pixels
    QSize shown; // the part of the drawing, in logical pixels
    std::vector<Tile> tiles;
};

std::vector<Tile> tilesOf(const QImage &image, const QColor &underlay);

// The tiles on their underlay, as one image.
QImage compose(const std::vector<Tile> &tiles, QSize device, qreal ratio, const QColor &underlay);

// A rendering of the `shown` part of a drawing of that natural size, coded
// for the resource the build makes of it.
QByteArray encode(const QImage &image, QSize shown, QSize natural, const QColor &underlay);

// The resource that holds a drawing's rendering at a ratio.
QString resourceFor(const QString &drawing, qreal ratio);

// What `render` would give for the drawing, in tiles, read from the build's
// rendering; nothing when the build rendered none for this part, ratio and
// underlay.
std::optional<Rendering> load(const QString &drawing, QSize extent, qreal ratio,
                              const QColor &underlay);

// The build's rendering at the next larger ratio, else at the largest,
// scaled to this ratio: as close as a bitmap comes where there is no SVG
// renderer. Nothing when the build rendered none for this part and underlay.
std::optional<Rendering> scaledFrom(const QString &drawing, QSize extent, qreal ratio,
                                    const QColor &underlay);

// The drawing at a ratio the build rendered nothing for: rendered from the
// SVG file where Qt has its SVG module (svgpictures.cpp), else scaled from
// the build's renderings (windows/scaledpictures.cpp).
Rendering atOtherRatio(const QString &drawing, QSize extent, qreal ratio, const QColor &underlay);

} // namespace prerendered
