// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/run.h"

// Passes the arguments to startup::run, whose result becomes the exit code.
int main(int argc, char *argv[])
{
    return startup::run(argc, argv);
}
