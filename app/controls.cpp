// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

Label::Label(QWidget *parent) : QLabel(parent)
{
    // Names and answers are the pupil's text: never read them as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
}

void Label::setText(const QString &text)
{
    QLabel::setText(text);
    fitToText();
}

void Label::fitToText()
{
    resize(sizeHint());
}

QSize Label::sizeHint() const
{
    const QFontMetrics metrics(font());
    // An empty label keeps the size of one space, so it stays findable.
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    return {metrics.boundingRect(QRect(), Qt::TextSingleLine, measured).width(), metrics.height()};
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}

Picture::Picture(const QString &resource, QWidget *parent) : QWidget(parent), resource(resource)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QPixmap Picture::pixmapFor(qreal devicePixelRatio) const
{
    const QString key = resource + QLatin1Char('@') + QString::number(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QSvgRenderer renderer(resource);
    const QSize natural = renderer.defaultSize();
    pixmap = QPixmap((QSizeF(natural) * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(natural)));
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmapFor(devicePixelRatioF()));
}
