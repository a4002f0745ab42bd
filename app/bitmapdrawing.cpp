// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapdrawing.h"

#include <QDir>
#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The width and height of the root element, in pixels: what QSvgRenderer
// takes for the drawing's default size.
QSize svgSize(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("svg"))
        return {};
    const QXmlStreamAttributes attributes = reader.attributes();
    bool wide = false;
    bool high = false;
    const int width = attributes.value(QLatin1String("width")).toInt(&wide);
    const int height = attributes.value(QLatin1String("height")).toInt(&high);
    // toInt accepts whole numbers only, so a width of "48mm", "100%" or "48.5" ends here, and the
    // empty size makes isValid() false.
    if (!wide || !high || width < 1 || height < 1)
        return {};
    return {width, height};
}

} // namespace

BitmapDrawing::BitmapDrawing(const QString &resource)
    : folder(resource.endsWith(QLatin1String(".svg")) ? resource.chopped(4) : resource),
      natural(svgSize(resource))
{
    // Both numbers come from the file name, not from the image; a file named otherwise is skipped.
    static const QRegularExpression bitmapName(QStringLiteral("^(\\d+)x(\\d+)\\.png$"));
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = bitmapName.match(name);
        if (match.hasMatch())
            sizes.emplace_back(match.captured(1).toInt(), match.captured(2).toInt());
    }
    // Ordered by width, then height: bitmapFor takes the first entry that fits and falls back to
    // the last, so both choices depend on this order.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
        return std::pair(a.width(), a.height()) < std::pair(b.width(), b.height());
    });
}

QImage BitmapDrawing::bitmapFor(QSize pixels) const
{
    if (sizes.empty())
        return {};
    // With 16x16, 32x32 and 64x64 at hand, 20x20 gets 32x32, while 100x100 fits none and gets
    // 64x64, which render then scales up.
    const auto fits = std::find_if(sizes.cbegin(), sizes.cend(), [pixels](QSize size) {
        return size.width() >= pixels.width() && size.height() >= pixels.height();
    });
    const QSize chosen = fits == sizes.cend() ? sizes.back() : *fits;
    return QImage(
        QStringLiteral("%1/%2x%3.png").arg(folder).arg(chosen.width()).arg(chosen.height()));
}

void BitmapDrawing::render(QPainter *painter, const QRectF &bounds) const
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Bounds of 32 by 32 at a ratio of 1.5 need 48 by 48 device pixels.
    const QSize pixels = (bounds.size() * ratio).toSize();
    QImage bitmap = bitmapFor(pixels);
    if (bitmap.isNull())
        return;
    if (bitmap.size() == pixels) {
        // With the ratio set, a 48-pixel image covers 32 logical pixels, so drawing it at a point
        // needs no scaling.
        bitmap.setDevicePixelRatio(ratio);
        painter->drawImage(bounds.topLeft(), bitmap);
        return;
    }
    // The smoothing hint is undone afterwards, so the caller's painter keeps its own setting.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(bounds, bitmap);
    painter->restore();
}
