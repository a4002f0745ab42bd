// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <ctime>

namespace bench {

inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Watches one widget and every widget inside it and, once the first of them
// has been painted, waits for the event loop to come round again: by then
// the paint pass has finished and the backing store has been flushed to the
// screen.
class Painted : public QObject
{
    Q_OBJECT

public:
    explicit Painted(QWidget *part) : part(part)
    {
        QApplication::instance()->installEventFilter(this);
    }

    bool painted() const { return reported; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == part || part->isAncestorOf(widget)) {
                seen = true;
                QMetaObject::invokeMethod(this, &Painted::finish, Qt::QueuedConnection);
            }
        }
        return false;
    }

    // Called once the frame is on the screen.
    virtual void shown() {}

private:
    void finish()
    {
        reported = true;
        QApplication::instance()->removeEventFilter(this);
        shown();
    }

    QWidget *part;
    bool seen = false;
    bool reported = false;
};

// Runs the event loop until the window has shown its first frame.
inline void waitForFirstFrame(QWidget *window)
{
    Painted frame(window);
    window->show();
    while (!frame.painted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace bench
