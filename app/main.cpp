// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    startup::prepare();
    QApplication application(argc, argv);
    startup::started();
    // Lets Wayland task bars match the window to its desktop entry.
    QApplication::setDesktopFileName(QStringLiteral("io.github.matematika56.matematika"));
    platform::registerFontSubstitutes();
    platform::runGuarded(nullptr, [] {
        TForm1 Form1(nullptr, TForm1::TestPageBuild::AfterFirstFrame);
        Form1.show();
        QApplication::exec();
    });
    return 0;
}
