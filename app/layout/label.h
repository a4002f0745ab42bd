// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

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

    // Draws the text this far below its usual place, in logical pixels, at
    // the nearest whole device pixel. The label keeps its size.
    void setTextDrop(qreal down);

    // One line in the label's own font, whatever the text holds: a pasted
    // line break, or a glyph from a taller fallback font, never makes the
    // label taller, and the text is cut at the label's containers.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();

    QString shown;
    bool hasText = false;
    int textWidth = 0;
    qreal drop = 0;
};

} // namespace layout
