// SPDX-License-Identifier: GPL-3.0-or-later
// The program from the application object to the end of its event loop, the
// same on every system; what each system settles around it is in startup.cpp
// (windows/startup.cpp on Windows).
#include "startup.h"

#include "desktop.h"
#include "guard.h"
#include "identity.h"
#include "screenfit.h"
#include "unit1.h"

#include <QApplication>

#include <vector>

namespace startup {

int run(int argc, char *argv[], const std::function<void(QWidget &window)> &watch)
{
    prepare();
    // The application object takes the options it knows out of argv; a
    // start at another scale is given them all again.
    const std::vector<char *> arguments(argv, argv + argc + 1);
    QApplication application(argc, argv);
    started();
    QApplication::setDesktopFileName(platform::desktopFileName);
    platform::registerFontSubstitutes();
    platform::runGuarded(nullptr, [&watch, &arguments] {
        TForm1 Form1;
        screenfit::fitScreen(&Form1, arguments.data());
        if (watch)
            watch(Form1);
        Form1.show();
        QApplication::exec();
    });
    return 0;
}

} // namespace startup
