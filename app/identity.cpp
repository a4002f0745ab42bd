// SPDX-License-Identifier: GPL-3.0-or-later
#include "identity.h"
#include "drawing.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>

#include <memory>

namespace platform {

namespace {

void drawProgramIcon(Drawing &renderer, QPainter &painter, const QRectF &square)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, square);
    painter.restore();
}

QImage renderProgramIcon(Drawing &renderer, int side)
{
    // Drawn exactly as the theme's bitmaps are drawn when the program is built,
    // so the window's own icon and the installed ones show the same pixels.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawProgramIcon(renderer, painter, image.rect());
    return image;
}

} // namespace

QIcon programIcon()
{
    // Drawn here rather than through the SVG icon engine plugin, which a
    // machine may lack, and only when a size is asked for: most sizes never
    // are, and rendering them all would delay the first frame.
    class Engine : public QIconEngine
    {
    public:
        void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                   QIcon::State state) override
        {
            QRectF square(QPointF(), actualSize(rect.size(), mode, state));
            square.moveCenter(QRectF(rect).center());
            drawProgramIcon(drawing(), *painter, square);
        }
        // Without this, Qt would paint into a pixmap it never clears.
        QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
        {
            const int side = qMin(size.width(), size.height());
            if (side < 1)
                return QPixmap();
            return QPixmap::fromImage(renderProgramIcon(drawing(), side));
        }
        // The badge is round: it keeps its shape in any box it is asked for.
        QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
        {
            const int side = qMin(size.width(), size.height());
            return {side, side};
        }
        QIconEngine *clone() const override { return new Engine(*this); }
        QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
        {
            // The sizes the badge is designed for; task bars pick among them.
            return {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
        }

    private:
        // Read on the first size asked for, once for all of them.
        Drawing &drawing()
        {
            if (!renderer)
                renderer = std::make_shared<Drawing>(QStringLiteral(":/assets/icon.svg"));
            return *renderer;
        }

        std::shared_ptr<Drawing> renderer;
    };
    return QIcon(new Engine);
}

} // namespace platform
