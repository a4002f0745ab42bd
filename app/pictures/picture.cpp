// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/picture.h"

#include <QDir>
#include <QPainter>

#include <algorithm>

namespace pictures {

namespace {

QString pictureFile(const QString &name, int percent)
{
    return QStringLiteral(":/pictures/%1/%2.png").arg(name).arg(percent);
}

QImage loadPicture(const QString &name, qreal ratio)
{
    const int percent = qRound(ratio * 100);
    if (qFuzzyCompare(percent / 100.0, ratio)) {
        QImage exact(pictureFile(name, percent), "PNG");
        if (!exact.isNull())
            return exact;
    }
    // The scales the build rendered the picture at, in per cent.
    const std::vector<int> percents = numberedFiles(QStringLiteral(":/pictures/") + name);
    if (percents.empty())
        return {};
    const auto larger = std::find_if(percents.cbegin(), percents.cend(),
                                     [ratio](int built) { return built >= ratio * 100; });
    const int from = larger == percents.cend() ? percents.back() : *larger;
    const QImage image(pictureFile(name, from), "PNG");
    if (image.isNull())
        return {};
    // The logical size comes back whole: a rendering at 100 % or more is
    // within half a device pixel of it, which is less than half a logical one.
    const QSize logical = (QSizeF(image.size()) * (100.0 / from)).toSize();
    return image.scaled((QSizeF(logical) * ratio).toSize(), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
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

const QPixmap &Source::pixmapAt(qreal devicePixelRatio)
{
    if (ratio == devicePixelRatio)
        return pixmap;
    QImage image = loadPicture(picture, devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    // An opaque picture is copied onto the screen; one with an alpha channel
    // is kept premultiplied, as the raster engine blends it.
    pixmap = QPixmap::fromImage(std::move(image));
    ratio = devicePixelRatio;
    ++renderCount;
    return pixmap;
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
    painter.drawPixmap(QPoint(0, 0), source->pixmapAt(devicePixelRatioF()));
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
