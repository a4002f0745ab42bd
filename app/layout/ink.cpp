// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/ink.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace layout {

// Draws the text black on white off screen, finds the first and last pixel rows holding anything
// darker than mid-grey, and returns their middle in logical pixels, or the font's ascent when no
// row qualifies.
qreal inkMiddle(const QFont &font, const QString &text, qreal ratio)
{
    const QFontMetrics metrics(font);
    // The added line height leaves room for strokes that overhang the advance.
    const QSize logical(qMax(1, metrics.horizontalAdvance(text)) + metrics.height(),
                        metrics.height());
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_Grayscale8);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(), logical), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
    painter.end();
    int first = image.height(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        if (std::any_of(line, line + image.width(), [](uchar grey) { return grey < 128; })) {
            first = qMin(first, y);
            last = y;
        }
    }
    if (last < 0)
        return metrics.ascent();
    // The + 1 takes in the last row's own height: rows 10 to 13 at ratio 2 give 24 / 4 = 6.
    return (first + last + 1) / (2 * ratio);
}

} // namespace layout
