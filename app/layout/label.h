// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace layout {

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

    QString shown;
    bool hasText = false;
    int textWidth = 0;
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

} // namespace layout
