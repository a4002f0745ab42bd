// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;

namespace pictures {

// The numbers that name the PNG files of a resource folder, as the build
// names its renderings (a scale in per cent, an icon's side), smallest first.
std::vector<int> numberedFiles(const QString &folder);

// One picture at one device pixel ratio, as the window paints it. One onto
// a plain colour comes as two bands, the whole width from the top and the
// rest from the left edge under it; the block at its bottom right where only
// that colour shows is filled, not held (tools/prerender.cpp).
struct Rendering {
    QPixmap top;
    QPixmap below; // null where top holds the whole picture
    QColor plain;

    // Draws it from the painter's origin.
    void paint(QPainter &painter) const;
    // The whole picture, as paint() draws it.
    QImage image() const;
};

// One of the window's pictures as the build rendered it from its drawing:
// PNG files at the scales the window usually runs at (cmake/prerender.cmake),
// each onto what lies under the picture in the window and only as far as the
// window shows it. Loaded at a device pixel ratio once and shared by every
// control that shows it; held here rather than in QPixmapCache, whose
// default limit a backdrop at ratio 2 already exceeds.
class Source
{
public:
    // The picture's resources are ":/pictures/<name>/<percent>.png".
    explicit Source(const QString &name) : picture(name) {}
    const QString &name() const { return picture; }
    // The build's rendering at that ratio; at a ratio it rendered none for,
    // the next larger rendering scaled down, above the largest that one
    // scaled up, to the size an exact rendering would have.
    const Rendering &at(qreal devicePixelRatio);
    // Changes whenever the picture is loaded anew.
    int renderings() const { return renderCount; }

private:
    QString picture;
    Rendering rendering;
    qreal ratio = 0;
    int renderCount = 0;
};

// Draws a picture at its natural size from the top-left corner, clipped to
// the control and to its containers.
class Picture : public QWidget
{
    Q_OBJECT

public:
    Picture(std::shared_ptr<Source> source, QWidget *parent);

    // What this control paints at its current device pixel ratio, and how
    // often its picture has been loaded.
    QImage renderedImage() const { return source->at(devicePixelRatioF()).image(); }
    int renderings() const { return source->renderings(); }
    // The part of the control its containers leave inside the window.
    QSize shownExtent() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<Source> source;
};

// The pictures of one window, each loaded once however often it is shown.
class Cache
{
public:
    std::shared_ptr<Source> source(const QString &name);

private:
    std::vector<std::shared_ptr<Source>> sources;
};

} // namespace pictures
