// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// A one-line label that keeps its top-left corner and takes the size of its
// text, as the window's labels must: setting a text never moves anything. It
// owns its text, so no way of setting one can skip the resize; it takes its
// size with its first text.
class Label : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit Label(QWidget *parent);

    const QString &text() const { return shown; }
    Q_INVOKABLE void setText(const QString &text);

    // Draws the text so that the middle of its ink is level with the middle
    // of another text's ink, drawn in another font from `top` below this
    // label's top, wherever the faces put their glyphs. The label keeps its
    // size.
    void alignInkMiddle(const QFont &font, const QString &text, int top);

    // One line in the label's own font, whatever the text holds: a pasted
    // line break, or a glyph from a taller fallback font, never makes the
    // label taller, and the text is cut at the label's containers.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();
    // How far the text is drawn below its usual place, at a pixel ratio.
    qreal shiftFor(qreal devicePixelRatio);

    // Lays the text out once in the label's font: its width is the label's,
    // and painting draws that same layout instead of laying it out anew.
    void shape();

    QString shown;
    bool hasText = false;
    QTextLayout shaped;
    int shapedWidth = 0;
    // The window's faces cover its usual texts, so their fonts skip the
    // search for fallback faces; a text with characters they lack is drawn
    // in runs, each in a font that has its characters.
    struct Run {
        QString text;
        QFont font;
    };
    std::vector<Run> runs;
    struct InkReference {
        QFont font;
        QString text;
        int top = 0;
    };
    std::optional<InkReference> inkReference;
    qreal shiftRatio = 0, shift = 0; // the last shift worked out, and its ratio
};

// A font like this one that draws the character: the font itself, or one
// allowed fallback faces, upright or of regular weight if need be, since
// some faces have a character only in some styles.
QFont fontDrawing(const QFont &font, char32_t character);

// Keeps the edit's font, or one like it that draws every character of the
// edit's text, whatever the pupil types or pastes.
void drawEveryCharacter(QLineEdit *edit);

// One of the two pages: a panel whose frame and caption lie under its backdrop
// picture and are never seen, not even where the picture leaves a gap.
class Page : public QGroupBox
{
    Q_OBJECT

public:
    explicit Page(QWidget *parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {}
};

// A panel of the test page: an etched frame, its caption on the frame's top
// line, and nothing but its own colour inside, as such panels have always
// looked; the style's own group box is faint and tinted.
class Panel : public QGroupBox
{
    Q_OBJECT

public:
    explicit Panel(QWidget *parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One of the window's pictures as the build rendered it from its drawing:
// PNG files at the scales the window usually runs at (cmake/prerender.cmake),
// each onto what lies under the picture in the window and only as far as the
// window shows it. Loaded at a device pixel ratio once and shared by every
// control that shows it; held here rather than in QPixmapCache, whose default
// limit a backdrop at ratio 2 already exceeds.
class PictureSource
{
public:
    // The picture's resources are ":/pictures/<name>/<percent>.png".
    explicit PictureSource(const QString &name) : picture(name) {}

    const QString &name() const { return picture; }
    // The build's rendering at that ratio; at a ratio it rendered none for,
    // the next larger rendering scaled down, above the largest that one
    // scaled up: an image of the size an exact rendering would have.
    const QPixmap &pixmapAt(qreal devicePixelRatio);
    // Changes whenever the picture is loaded anew.
    int renderings() const { return renderCount; }

private:
    QString picture;
    QPixmap pixmap;
    qreal ratio = 0;
    int renderCount = 0;
};

// Draws a picture at its natural size from the top-left corner, clipped to
// the control and to its containers.
class Picture : public QWidget
{
    Q_OBJECT

public:
    Picture(std::shared_ptr<PictureSource> source, QWidget *parent);

    // What this control paints at its current device pixel ratio, and how
    // often its picture has been loaded.
    QImage renderedImage() const { return source->pixmapAt(devicePixelRatioF()).toImage(); }
    int renderings() const { return source->renderings(); }
    // The part of the control its containers leave inside the window.
    QSize shownExtent() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<PictureSource> source;
};

// The pictures of one window, each loaded once however often it is shown.
class PictureCache
{
public:
    std::shared_ptr<PictureSource> source(const QString &name);

private:
    std::vector<std::shared_ptr<PictureSource>> sources;
};
