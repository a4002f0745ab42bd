// SPDX-License-Identifier: GPL-3.0-or-later
// The program from the application object to the end of its event loop,
// with what the system it runs on settles around it (desktop.h).
#include "startup/run.h"

#include "flow/runguarded.h"
#include "flow/unit1.h"
#include "startup/desktop.h"
#include "startup/faces.h"

#include <QApplication>

#include <vector>

namespace startup {

int run(int argc, char *argv[], const std::function<void(QWidget &window)> &watch)
{
    prepareDesktop();
    // The application object takes the options it knows out of argv; a
    // start at another scale is given them all again.
    const std::vector<char *> arguments(argv, argv + argc + 1);
    QApplication application(argc, argv);
    prepareApplication();
    // Lets Wayland task bars match the window to its desktop entry.
    QApplication::setDesktopFileName(QStringLiteral("io.github.matematika56.matematika"));
    flow::runGuarded(nullptr, [&watch, &arguments] {
        TForm1 Form1;
        fitScreen(&Form1, arguments.data());
        if (watch)
            watch(Form1);
        Form1.show();
        QApplication::exec();
    });
    return 0;
}

void prepareApplication()
{
    registerFontSubstitutes();
    registerCarriedFaces();
    desktopStarted();
}

} // namespace startup
