// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"
#include "screenfit.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>

#include <vector>

int main(int argc, char *argv[])
{
    startup::prepare();
    // The application object takes the options it knows out of argv; a
    // start at another scale is given them all again.
    const std::vector<char *> arguments(argv, argv + argc + 1);
    QApplication application(argc, argv);
    startup::started();
    // Lets Wayland task bars match the window to its desktop entry.
    QApplication::setDesktopFileName(QStringLiteral("io.github.matematika56.matematika"));
    platform::registerFontSubstitutes();
    platform::runGuarded(nullptr, [&arguments] {
        TForm1 Form1(nullptr, TForm1::TestPageBuild::AfterFirstFrame);
        screenfit::fitScreen(&Form1, arguments.data());
        Form1.show();
        QApplication::exec();
    });
    return 0;
}
