// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/picture.h"

#include <QDir>
#include <QPainter>

#include <algorithm>

namespace pictures {

namespace {

QString pictureFile(const QString &name, int percent, const char *part = "")
{
    return QStringLiteral(":/pictures/%1/%2%3.png").arg(name).arg(percent).arg(QLatin1String(part));
}

// In device pixels, as the build rendered it; its ratio is set by the caller.
Rendering loadRendering(const QString &name, int percent)
{
    QImage top(pictureFile(name, percent), "PNG");
    if (top.isNull())
        return {};
    QImage below(pictureFile(name, percent, "-below"), "PNG");
    Rendering rendering;
    rendering.plain = QColor(top.text(QStringLiteral("plain")));
    rendering.top = QPixmap::fromImage(std::move(top));
    if (!below.isNull() && rendering.plain.isValid())
        rendering.below = QPixmap::fromImage(std::move(below));
    return rendering;
}

void setRatio(Rendering &rendering, qreal ratio)
{
    rendering.top.setDevicePixelRatio(ratio);
    if (!rendering.below.isNull())
        rendering.below.setDevicePixelRatio(ratio);
}

Rendering loadPicture(const QString &name, qreal ratio)
{
    const int percent = qRound(ratio * 100);
    if (qFuzzyCompare(percent / 100.0, ratio)) {
        Rendering exact = loadRendering(name, percent);
        if (!exact.top.isNull()) {
            setRatio(exact, ratio);
            return exact;
        }
    }
    // The scales the build rendered the picture at, in per cent.
    const std::vector<int> percents = numberedFiles(QStringLiteral(":/pictures/") + name);
    if (percents.empty())
        return {};
    const auto larger = std::find_if(percents.cbegin(), percents.cend(),
                                     [ratio](int built) { return built >= ratio * 100; });
    const int from = larger == percents.cend() ? percents.back() : *larger;
    Rendering built = loadRendering(name, from);
    if (built.top.isNull())
        return {};
    // Scaled whole, so that no seam shows between the bands.
    const QImage image = built.image();
    // The logical size comes back whole: a rendering at 100 % or more is
    // within half a device pixel of it, which is less than half a logical one.
    const QSize logical = (QSizeF(image.size()) * (100.0 / from)).toSize();
    Rendering scaled;
    scaled.top = QPixmap::fromImage(image.scaled((QSizeF(logical) * ratio).toSize(),
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled.top.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

std::vector<int> numberedFiles(const QString &folder)
{
    std::vector<int> numbers;
    // No name filter: a wildcard is compiled as a regular expression, which
    // alone costs the start-up some 400 KiB.
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        bool whole = false;
        const int number = QStringView(file).chopped(4).toInt(&whole);
        if (whole && number > 0 && file.endsWith(QLatin1String(".png")))
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void Rendering::paint(QPainter &painter) const
{
    painter.drawPixmap(QPointF(0, 0), top);
    if (below.isNull())
        return;
    // The build put both edges of the block on whole logical pixels.
    const qreal ratio = top.devicePixelRatio();
    const qreal under = top.height() / ratio;
    painter.drawPixmap(QPointF(0, under), below);
    painter.fillRect(QRectF(below.width() / ratio, under, (top.width() - below.width()) / ratio,
                            below.height() / ratio),
                     plain);
}

QImage Rendering::image() const
{
    if (top.isNull())
        return {};
    const qreal ratio = top.devicePixelRatio();
    QImage whole(top.width(), top.height() + (below.isNull() ? 0 : below.height()),
                 top.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                       : QImage::Format_RGB32);
    whole.setDevicePixelRatio(ratio);
    // Nothing of it but what paint() draws: a gap would show.
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    paint(painter);
    painter.end();
    return whole;
}

const Rendering &Source::at(qreal devicePixelRatio)
{
    if (ratio == devicePixelRatio)
        return rendering;
    // An opaque picture is copied onto the screen; one with an alpha channel
    // is kept premultiplied, as the raster engine blends it.
    rendering = loadPicture(picture, devicePixelRatio);
    ratio = devicePixelRatio;
    ++renderCount;
    return rendering;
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
    source->at(devicePixelRatioF()).paint(painter);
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
