// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, ending on its first painted frame.
#include "firstframe.h"
#include "platform.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    startup::prepare();
    QApplication application(argc, argv);
    startup::started();
    QApplication::setDesktopFileName(QStringLiteral("io.github.matematika56.matematika"));
    platform::registerFontSubstitutes();
    platform::runGuarded(nullptr, [] {
        TForm1 Form1(nullptr, TForm1::TestPageBuild::AfterFirstFrame);
        const bench::FirstFrame frame(&Form1, true);
        Form1.show();
        QApplication::exec();
    });
    return 0;
}
