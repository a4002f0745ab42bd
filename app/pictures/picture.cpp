// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/picture.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace pictures {

namespace {

QString pictureFile(const QString &name, int percent, int part = 0)
{
    if (part == 0)
        return QStringLiteral(":/pictures/%1/%2.png").arg(name).arg(percent);
    return QStringLiteral(":/pictures/%1/%2-%3.png").arg(name).arg(percent).arg(part);
}

// The scales the build rendered a picture at, in per cent, smallest first.
std::vector<int> renderedPercents(const QString &name)
{
    std::vector<int> percents;
    const QStringList files = QDir(QStringLiteral(":/pictures/") + name).entryList(QDir::Files);
    for (const QString &file : files) {
        bool whole = false;
        const int percent = QStringView(file).chopped(4).toInt(&whole);
        if (whole && percent > 0 && file.endsWith(QLatin1String(".png")))
            percents.push_back(percent);
    }
    std::sort(percents.begin(), percents.end());
    return percents;
}

// Every part of one rendering, each with its offset (the PNG's own).
std::vector<QImage> renderedParts(const QString &name, int percent)
{
    std::vector<QImage> parts;
    for (int part = 0;; ++part) {
        QImage image(pictureFile(name, percent, part), "PNG");
        if (image.isNull())
            return parts;
        parts.push_back(std::move(image));
    }
}

std::vector<QImage> loadPicture(const QString &name, qreal ratio)
{
    const int percent = qRound(ratio * 100);
    if (qFuzzyCompare(percent / 100.0, ratio)) {
        std::vector<QImage> exact = renderedParts(name, percent);
        if (!exact.empty())
            return exact;
    }
    const std::vector<int> percents = renderedPercents(name);
    if (percents.empty())
        return {};
    const auto larger = std::find_if(percents.cbegin(), percents.cend(),
                                     [ratio](int built) { return built >= ratio * 100; });
    const int from = larger == percents.cend() ? percents.back() : *larger;
    std::vector<QImage> parts = renderedParts(name, from);
    for (int part = 0; part < int(parts.size()); ++part) {
        // Where the build would have cut the part from a rendering at the
        // ratio: its corners at 100 % (its size from its 100 % file's header,
        // its place from the larger rendering's offset), each scaled and
        // rounded, so that parts meet and end where a rendering's would.
        const QSize shown = QImageReader(pictureFile(name, 100, part), "PNG").size();
        if (shown.isEmpty())
            return {};
        const QPoint at = (QPointF(parts[part].offset()) * (100.0 / from)).toPoint();
        const QPoint corner = (QPointF(at) * ratio).toPoint();
        const QPoint end = (QPointF(at + QPoint(shown.width(), shown.height())) * ratio).toPoint();
        QImage scaled = parts[part].scaled(end.x() - corner.x(), end.y() - corner.y(),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setOffset(corner);
        parts[part] = std::move(scaled);
    }
    return parts;
}

} // namespace

const std::vector<Source::Part> &Source::partsAt(qreal devicePixelRatio)
{
    if (ratio == devicePixelRatio)
        return parts;
    parts.clear();
    for (QImage &image : loadPicture(picture, devicePixelRatio)) {
        const QPoint offset = image.offset();
        image.setDevicePixelRatio(devicePixelRatio);
        // An opaque picture is copied onto the screen; one with an alpha
        // channel is kept premultiplied, as the raster engine blends it.
        parts.push_back({QPixmap::fromImage(std::move(image)), offset});
    }
    ratio = devicePixelRatio;
    ++renderCount;
    return parts;
}

QImage Source::composedAt(qreal devicePixelRatio, const QColor &underlay)
{
    const std::vector<Part> &shown = partsAt(devicePixelRatio);
    QRect reach;
    for (const Part &part : shown)
        reach |= QRect(part.offset, part.pixmap.size());
    // From the picture's own top-left corner, where the first part lies.
    QImage image(QSize(reach.right() + 1, reach.bottom() + 1),
                 underlay.alpha() == 255 ? QImage::Format_RGB32
                                         : QImage::Format_ARGB32_Premultiplied);
    image.fill(underlay);
    QPainter painter(&image);
    for (const Part &part : shown) {
        QPixmap device = part.pixmap;
        device.setDevicePixelRatio(1);
        painter.drawPixmap(part.offset, device);
    }
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

Picture::Picture(std::shared_ptr<Source> source, QWidget *parent)
    : QWidget(parent), source(std::move(source))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QSize Picture::shownExtent() const
{
    // The containers clip; the window itself is sized to fit its client area
    // only when it is first shown, so it is left out.
    const QWidget *top = window();
    const QPoint origin = mapTo(top, QPoint(0, 0));
    QRect shown(origin, size());
    for (const QWidget *w = parentWidget(); w && w != top; w = w->parentWidget())
        shown &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    if (shown.isEmpty())
        return {};
    return {shown.right() - origin.x() + 1, shown.bottom() - origin.y() + 1};
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    for (const Source::Part &part : source->partsAt(ratio))
        painter.drawPixmap(QPointF(part.offset) / ratio, part.pixmap);
}

std::shared_ptr<Source> Cache::source(const QString &name)
{
    for (const auto &known : sources) {
        if (known->name() == name)
            return known;
    }
    sources.push_back(std::make_shared<Source>(name));
    return sources.back();
}

} // namespace pictures
