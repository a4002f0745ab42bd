// SPDX-License-Identifier: GPL-3.0-or-later
// Repaints the whole window 200 times with callgrind counting only those
// repaints. Arguments: "welcome" or "test" (the page on top), and "pictures"
// or "nopictures" (the picture controls shown or hidden).
#include "desktop.h"
#include "firstframe.h"
#include "formtesting.h"
#include "guard.h"
#include "unit1.h"

#include <QApplication>
#include <QPixmap>

#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s welcome|test pictures|nopictures\n", argv[0]);
        return 2;
    }
    const bool testPage = std::strcmp(argv[1], "test") == 0;
    const bool pictures = std::strcmp(argv[2], "pictures") == 0;

    QApplication application(argc, argv);
    platform::registerFontSubstitutes();
    TForm1 Form1;
    const formtesting::Controls ui(Form1);
    if (testPage)
        ui.Button2->click();
    bench::waitForFirstFrame(&Form1);
    if (!pictures) {
        for (Picture *picture : Form1.findChildren<Picture *>())
            picture->hide();
    }
    // QWidget::repaint() of the window repaints only what the backing store
    // thinks is dirty; rendering the window paints every control it shows,
    // the pictures included, into a target of the screen's pixel ratio.
    const qreal ratio = Form1.devicePixelRatioF();
    QPixmap target(Form1.size() * ratio);
    target.setDevicePixelRatio(ratio);
    // One repaint outside the count, so that caches filled on first use
    // (glyphs, rendered pictures) are filled for both variants alike.
    Form1.render(&target);

    constexpr int repaints = 200;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < repaints; ++i)
        Form1.render(&target);
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}
