// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/label.h"

#include <QAccessible>
#include <QPainter>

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

void Label::setTextDrop(qreal down)
{
    drop = down;
    update();
}

void Label::fitToText()
{
    // An empty label measures one space, so it stays findable.
    const QString measured = shown.isEmpty() ? QStringLiteral(" ") : shown;
    textWidth = fontMetrics().boundingRect(QRect(), lineFlags, measured).width();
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
    // The text's own line box, lowered when its ink is to sit elsewhere: by
    // whole device pixels, so the text is not drawn between two rows.
    const qreal ratio = devicePixelRatioF();
    const qreal down = std::round(drop * ratio) / ratio;
    painter.drawText(QRectF(rect()).translated(0, down), lineFlags, shown);
}

} // namespace layout
