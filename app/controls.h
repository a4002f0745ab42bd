// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

// A one-line label that keeps its top-left corner and takes the size of its
// text, as the window's labels must: setting a text never moves anything.
class Label : public QLabel
{
public:
    explicit Label(QWidget *parent);

    // Hides QLabel::setText on purpose: every label of the window is held as a
    // Label, so every text it gets resizes it.
    void setText(const QString &text);
    void fitToText();

    // One line in the label's own font, whatever the text holds: a pasted
    // line break, or a glyph from a taller fallback font, never makes the
    // label taller, and the text is cut at the label's containers.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One of the two pages: a panel whose frame and caption lie under its backdrop
// picture and are never seen, not even where the picture leaves a gap.
class Page : public QGroupBox
{
public:
    Page(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

protected:
    void paintEvent(QPaintEvent *) override {}
};

// Draws an SVG picture at its natural size from the top-left corner, clipped to
// the control. The picture is rendered once per device pixel ratio into a
// pixmap shared by every control showing it.
class Picture : public QWidget
{
public:
    Picture(const QString &resource, QWidget *parent);

    // The pixmap this control paints at its current device pixel ratio.
    QPixmap renderedPixmap() const { return pixmapFor(devicePixelRatioF()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap pixmapFor(qreal devicePixelRatio) const;

    QString resource;
};
