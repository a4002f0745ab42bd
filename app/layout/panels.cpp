// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/panels.h"

#include <QPainter>

namespace layout {

// Etches the frame as a grey and a white rectangle one pixel apart, then clears a gap in its top
// line for the caption; an empty title leaves the line whole.
void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The frame's top runs through the middle of the caption's line.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(255, 255, 255));
    // A drawn outline reaches one pixel past the rectangle's size, so this one ends on the
    // widget's last row and column.
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty())
        return;
    const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

} // namespace layout
