// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, ending on its first painted frame.
#include "firstframe.h"
#include "startup.h"

#include <memory>

int main(int argc, char *argv[])
{
    std::unique_ptr<bench::FirstFrame> frame;
    return startup::run(argc, argv, [&frame](QWidget &window) {
        frame = std::make_unique<bench::FirstFrame>(&window, true);
    });
}
