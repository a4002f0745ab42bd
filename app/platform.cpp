// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"
#include "drawing.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QIconEngine>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <ctime>
#include <memory>

namespace platform {

void registerFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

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
// screen, not on the window. Its message wraps in a block at most half the
// screen wide; QMessageBox would wrap it at its own, narrower limit, and
// applies that limit again whenever its layout is asked for, so the box
// sizes itself after it each time.
class Box : public QMessageBox
{
    Q_OBJECT

public:
    Box(Icon icon, const QString &caption, const QString &text, QWidget *parent)
        : QMessageBox(icon, caption, text, QMessageBox::Ok, parent)
    {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        setDefaultButton(QMessageBox::Ok);
        setEscapeButton(QMessageBox::Ok);
        if (icon == NoIcon)
            dropIconIndent();
        plainButtons();
    }

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            fitMessage();
        return handled;
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        plainButtons();
        fitMessage();
        if (const QScreen *where = screen()) {
            QRect frame = geometry();
            frame.moveCenter(where->availableGeometry().center());
            move(frame.topLeft());
        }
    }

private:
    // Without an icon the text starts at the margin, not where an icon and
    // its gap would end.
    void dropIconIndent()
    {
        auto *grid = qobject_cast<QGridLayout *>(layout());
        auto *message = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !message)
            return;
        for (int index = grid->count() - 1; index >= 0; --index) {
            if (QSpacerItem *indent = grid->itemAt(index)->spacerItem()) {
                grid->removeItem(indent);
                delete indent;
            }
        }
        // The emptied column would still keep the layout's spacing before it.
        grid->removeWidget(message);
        grid->addWidget(message, 0, 0, 1, grid->columnCount());
    }

    // "OK" alone, without the check mark some styles put beside it.
    void plainButtons()
    {
        for (QAbstractButton *button : buttons())
            button->setIcon(QIcon());
    }

    void fitMessage()
    {
        auto *message = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const QScreen *where = screen();
        if (!message || !where || !isVisible())
            return;
        const int block = where->availableGeometry().width() / 2;
        message->setMinimumWidth(0);
        message->setMaximumWidth(QWIDGETSIZE_MAX);
        message->setWordWrap(false);
        const int oneLine = message->sizeHint().width();
        message->setWordWrap(true);
        message->setFixedWidth(qMin(oneLine, block));
        QLayout *grid = layout();
        grid->activate();
        const int width = grid->totalMinimumSize().width();
        setFixedSize(width, grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                      : grid->totalMinimumSize().height());
        // The changes above asked for a layout again; it is done.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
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

#include "platform.moc"
