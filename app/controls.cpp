// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

// Qt reads an empty label, or a bare widget, by the caption of the panel
// around it; a screen reader must hear the label's own text, empty or not.
class PlainAccessible : public QAccessibleWidget
{
public:
    PlainAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (const auto *label = dynamic_cast<const Label *>(widget()))
            return label->text();
        return {};
    }
};

QAccessibleInterface *accessibleFor(const QString &, QObject *object)
{
    if (auto *label = dynamic_cast<Label *>(object))
        return new PlainAccessible(label, QAccessible::StaticText);
    if (auto *picture = dynamic_cast<Picture *>(object))
        return new PlainAccessible(picture, QAccessible::Graphic);
    return nullptr;
}

void installAccessibility()
{
    static const bool installed = (QAccessible::installFactory(&accessibleFor), true);
    Q_UNUSED(installed);
}

// Beyond this length only a prefix that fills the visible part is painted,
// so a pasted megabyte does not cost a full layout on every repaint.
constexpr qsizetype longText = 4096;

} // namespace

Label::Label(QWidget *parent) : QLabel(parent)
{
    installAccessibility();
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
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    QString shown = text();
    if (shown.size() > longText) {
        const int visibleRight = visibleRegion().boundingRect().right();
        const QFontMetrics metrics(font());
        qsizetype length = longText / 4;
        while (length < shown.size() &&
               metrics.boundingRect(QRect(), flags, shown.left(length)).width() <= visibleRight)
            length *= 2;
        shown.truncate(length);
    }
    painter.drawText(rect(), flags, shown);
}

Picture::Picture(const QString &resource, QWidget *parent) : QWidget(parent), resource(resource)
{
    installAccessibility();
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
