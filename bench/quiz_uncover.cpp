// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, then Enter on «Вперед!!!» once the window has
// shown its first frame and settled, ending on the
// test page's first painted frame.
#include "startup/run.h"
#include "uncover.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    std::unique_ptr<bench::Painted> frame;
    return startup::run(argc, argv, [&frame](QWidget &window) {
        frame = std::make_unique<bench::Painted>(&window);
        // Runs once the event loop does.
        QTimer::singleShot(0, &window, [&window, &frame] {
            while (!frame->painted())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            bench::settle();
            bench::pressUntilPainted(window.findChild<QPushButton *>(QStringLiteral("Button2")),
                                     window.findChild<QGroupBox *>(QStringLiteral("GroupBox4")));
            QCoreApplication::quit();
        });
    });
}
