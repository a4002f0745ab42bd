// SPDX-License-Identifier: GPL-3.0-or-later
// Times the check in fresh windows with the same text of a given length typed
// into every answer field and the name field. Prints one line per window:
// milliseconds of the handler alone, and of the handler with the repaint that
// shows its result. Arguments: the text length in characters, the windows.
#include "firstframe.h"
#include "flow/unit1.h"
#include "formtesting.h"
#include "startup/run.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s length windows\n", argv[0]);
        return 2;
    }
    const qsizetype length = std::atoll(argv[1]);
    const int windows = std::atoi(argv[2]);

    QApplication application(argc, argv);
    startup::prepareApplication();

    // Digits and separators, as a pupil's answers would be, only longer.
    const QString pattern = QStringLiteral("1,12 ");
    QString typed;
    typed.reserve(length);
    while (typed.size() < length)
        typed += pattern.left(length - typed.size());

    for (int w = 0; w < windows; ++w) {
        TForm1 Form1;
        const formtesting::Controls ui(Form1);
        ui.Edit1->setText(typed);
        ui.Button2->click();
        for (const formtesting::Controls::Row &row : ui.rows)
            row.answer->setText(typed);
        bench::waitForFirstFrame(&Form1);

        QElapsedTimer clock;
        clock.start();
        ui.Button1->click();
        const qint64 handler = clock.nsecsElapsed();
        Form1.repaint();
        const qint64 shown = clock.nsecsElapsed();
        std::printf("%.3f %.3f\n", double(handler) / 1e6, double(shown) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
