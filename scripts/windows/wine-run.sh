#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the caller's QT_ variables. Wine keeps
# QT_ variables from Windows programs, as they are meant for Qt on the host;
# it passes WINEQT_NAME on as QT_NAME instead.
set -euo pipefail
for name in $(compgen -e); do
    if [[ "$name" == QT_* ]]; then
        export "WINE$name=${!name}"
    fi
done
# Without a console Qt sends its messages, the tests' results among them, to
# the debugger instead of the output ctest reads.
export WINEQT_FORCE_STDERR_LOGGING=1
exec wine "$@"
