// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One of the window's SVG drawings, shown from bitmaps the build rendered from
// it (where Qt has no SVG module): the resource ":/assets/NAME.svg" is drawn
// from the PNG files under ":/assets/NAME/", each named for its size in
// pixels. It answers as much of QSvgRenderer as the window asks of it.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

class BitmapDrawing
{
public:
    explicit BitmapDrawing(const QString &resource);

    bool isValid() const { return !sizes.empty() && !natural.isEmpty(); }
    // The drawing's own size, as its SVG file gives it.
    QSize defaultSize() const { return natural; }
    // Fills bounds, in the painter's logical pixels. Where a bitmap has exactly
    // the pixels bounds cover on the painter's device, it is copied pixel for
    // pixel; otherwise the next larger one is scaled down.
    void render(QPainter *painter, const QRectF &bounds) const;

private:
    // The smallest bitmap that covers that many device pixels, else the
    // largest.
    QImage bitmapFor(QSize pixels) const;

    QString folder;
    QSize natural;
    std::vector<QSize> sizes; // smallest first
};
