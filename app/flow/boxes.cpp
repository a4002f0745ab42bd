// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/boxes.h"

#include "layout/title.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace flow {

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
    // An assistive tool can move the focus of the window behind the box,
    // which Qt's modality does not stop: the window gets back the focus it
    // had.
    const QPointer<QWidget> focused = parent ? parent->window()->focusWidget() : nullptr;
    Box box(icon, caption, text, parent);
    box.exec();
    if (focused && focused->isVisible() && focused->window()->focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
}

} // namespace

void showInformationBox(QWidget *parent, const QString &text)
{
    showBox(QMessageBox::NoIcon, layout::applicationTitle, text, parent);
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
    showBox(QMessageBox::Critical, layout::applicationTitle, errorBoxText(message), parent);
}

} // namespace flow

#include "boxes.moc"
