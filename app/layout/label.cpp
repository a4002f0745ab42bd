// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/label.h"

#include "layout/fallback.h"

#include <QAccessible>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace layout {
namespace {

// One line as QPainter draws it: line breaks and tabs as spaces, which
// count, trailing ones too.
constexpr int lineFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

} // namespace

Label::Label(QWidget *parent) : QWidget(parent) {}

void Label::setText(const QString &text)
{
    const bool changed = text != shown;
    shown = text;
    hasText = true;
    fitToText();
    update();
    // Qt makes the label's accessible object to send the news even when no
    // screen reader listens; eighty of them at the start are not free.
    if (changed && accessibleName().isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void Label::alignInkMiddle(const QFont &font, const QString &text, int top)
{
    inkReference = InkReference{font, text, top};
    fitToText();
    update();
}

namespace {

// Where the middle of a text's ink lies below the top of its line, measured
// in its own pixels at a pixel ratio: the faces' glyph boxes are too coarse
// for thin strokes such as a minus.
qreal measureInkMiddle(const QFont &font, const QString &text, qreal ratio)
{
    const QFontMetrics metrics(font);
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
    return (first + last + 1) / (2 * ratio);
}

// The ten minus signs, the ten equals signs and the digits they are set
// against share three measurements: each is rendered once per pixel ratio.
qreal inkMiddleOf(const QFont &font, const QString &text, qreal ratio)
{
    static QHash<QString, qreal> measured;
    const QString key =
        font.key() + QLatin1Char('\n') + text + QLatin1Char('\n') + QString::number(ratio);
    if (const auto known = measured.constFind(key); known != measured.cend())
        return *known;
    const qreal middle = measureInkMiddle(font, text, ratio);
    measured.insert(key, middle);
    return middle;
}

} // namespace

qreal Label::shiftFor(qreal ratio)
{
    if (!inkReference || shown.isEmpty())
        return 0;
    if (ratio != shiftRatio) {
        shiftRatio = ratio;
        shift = inkReference->top + inkMiddleOf(inkReference->font, inkReference->text, ratio) -
                inkMiddleOf(font(), shown, ratio);
        // Whole device pixels, so the text is not drawn between two rows.
        shift = std::round(shift * ratio) / ratio;
    }
    return shift;
}

void Label::fitToText()
{
    runs.clear();
    if (faceLacksAny(font(), shown)) {
        const QFontMetrics metrics(font());
        for (const char32_t c : shown.toUcs4()) {
            const QFont drawing =
                !drawable(c) || metrics.inFontUcs4(c) ? font() : fontDrawing(font(), c);
            if (runs.empty() || runs.back().font != drawing)
                runs.push_back({QString(), drawing});
            runs.back().text += QString::fromUcs4(&c, 1);
        }
    }
    if (runs.empty()) {
        // An empty label measures one space, so it stays findable.
        const QString measured = shown.isEmpty() ? QStringLiteral(" ") : shown;
        textWidth = fontMetrics().boundingRect(QRect(), lineFlags, measured).width();
    } else {
        qreal width = 0;
        for (const Run &run : runs)
            width += QFontMetricsF(run.font).horizontalAdvance(run.text);
        textWidth = qCeil(width);
    }
    shiftRatio = 0;
    resize(sizeHint());
}

void Label::changeEvent(QEvent *event)
{
    // Before its first text a label has no size to keep; measuring then
    // would only load fonts for nothing.
    if (event->type() == QEvent::FontChange && hasText)
        fitToText();
    QWidget::changeEvent(event);
}

QSize Label::sizeHint() const
{
    return {textWidth, fontMetrics().height()};
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A label hides what lies under it, but paints its ground itself rather
    // than as an opaque widget: Qt cuts every opaque widget out of the
    // region it paints a picture under them in, and the page's eighty
    // labels cut the backdrop into a clip of some 200 KiB.
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    // The text's own line box, shifted when its ink is to sit elsewhere.
    const qreal down = shiftFor(devicePixelRatioF());
    if (!runs.empty()) {
        // One baseline for all runs: the label's own font's.
        QPointF origin(0, QFontMetricsF(font()).ascent() + down);
        for (const Run &run : runs) {
            painter.setFont(run.font);
            painter.drawText(origin, run.text);
            origin.rx() += QFontMetricsF(run.font).horizontalAdvance(run.text);
        }
        return;
    }
    painter.drawText(QRectF(rect()).translated(0, down), lineFlags, shown);
}

} // namespace layout
