// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include <QFont>
#include <QIconEngine>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <ctime>

namespace platform {

void registerFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

namespace {

void drawProgramIcon(QPainter &painter, const QRectF &square)
{
    QSvgRenderer renderer(QStringLiteral(":/assets/icon.svg"));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, square);
    painter.restore();
}

QImage renderProgramIcon(int side)
{
    // Drawn exactly as the theme's bitmaps are drawn when the program is built,
    // so the window's own icon and the installed ones show the same pixels.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawProgramIcon(painter, image.rect());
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
            drawProgramIcon(*painter, square);
        }
        // Without this, Qt would paint into a pixmap it never clears.
        QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
        {
            const int side = qMin(size.width(), size.height());
            if (side < 1)
                return QPixmap();
            return QPixmap::fromImage(renderProgramIcon(side));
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
    };
    return QIcon(new Engine);
}

QChar regionalDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.isEmpty() || separator.front().isSurrogate())
        return QLatin1Char('.');
    return separator.front();
}

std::uint32_t calendarSeconds()
{
    return std::uint32_t(std::time(nullptr));
}

namespace {

// Every box of the program is modal to the whole program and centred on the
// screen, not on the window.
class Box : public QMessageBox
{
public:
    Box(Icon icon, const QString &caption, const QString &text, QWidget *parent)
        : QMessageBox(icon, caption, text, QMessageBox::Ok, parent)
    {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        setDefaultButton(QMessageBox::Ok);
        setEscapeButton(QMessageBox::Ok);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen *where = screen()) {
            QRect frame = geometry();
            frame.moveCenter(where->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

void showBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *parent)
{
    Box box(icon, caption, text, parent);
    box.exec();
}

} // namespace

void showInformationBox(QWidget *parent, const QString &text)
{
    showBox(QMessageBox::NoIcon, applicationTitle, text, parent);
}

void showWarningBox(QWidget *parent, const QString &text)
{
    showBox(QMessageBox::Warning, QStringLiteral("Warning"), text, parent);
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(QWidget *parent, const QString &message)
{
    showBox(QMessageBox::Critical, applicationTitle, errorBoxText(message), parent);
}

} // namespace platform
