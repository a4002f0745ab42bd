// SPDX-License-Identifier: GPL-3.0-or-later
// The program from the application object to the end of its event loop. On
// Linux the program settles the desktop around it (desktop.cpp) and fits the
// window to the screen (screenfit.cpp); Windows always has a desktop, moves a
// window between monitors of their own scales itself and creates nothing at
// start that would outlive the run, and only announces changed regional
// settings in a way of its own (windows/regionalsettings.cpp).
#include "startup/run.h"

#include "flow/runguarded.h"
#include "flow/unit1.h"
#include "startup/faces.h"

#ifdef Q_OS_WIN
#include "windows/regionalsettings.h"
#else
#include "startup/screenfit.h"
#endif

#include <QApplication>

#include <vector>

namespace startup {

int run(int argc, char *argv[], const std::function<void(QWidget &window)> &watch)
{
#ifndef Q_OS_WIN
    prepare();
#endif
    // The application object takes the options it knows out of argv; a
    // start at another scale is given them all again.
    const std::vector<char *> arguments(argv, argv + argc + 1);
    QApplication application(argc, argv);
#ifndef Q_OS_WIN
    started();
#endif
    prepareApplication();
    // Lets Wayland task bars match the window to its desktop entry.
    QApplication::setDesktopFileName(QStringLiteral("io.github.matematika56.matematika"));
    flow::runGuarded(nullptr, [&watch, &arguments] {
        TForm1 Form1;
#ifndef Q_OS_WIN
        fitScreen(&Form1, arguments.data());
#endif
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
#ifdef Q_OS_WIN
    watchRegionalSettings();
#endif
}

} // namespace startup
