// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firstframe.h"

#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

namespace bench {

// Lets every event already queued be handled: a zero timer fires only once
// the loop has nothing else to do.
inline void settle()
{
    for (int round = 0; round < 3; ++round) {
        bool idle = false;
        QTimer::singleShot(0, [&idle] { idle = true; });
        while (!idle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Presses Enter on a button, as the pupil does, and runs the event loop
// until `shown` has been painted. Prints the milliseconds.
inline void pressUntilPainted(QWidget *button, QWidget *shown)
{
    Painted frame(shown);
    const long long start = monotonicNanoseconds();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(button, &press);
    while (!frame.painted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const long long end = monotonicNanoseconds();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(button, &release);
    std::printf("uncovered %.3f\n", double(end - start) / 1e6);
    std::fflush(stdout);
}

} // namespace bench
