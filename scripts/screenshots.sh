#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures of the window: docs/screenshots/welcome.png,
# test.png and checked.png, from the program as built (build/matematika, or
# the program named as the first argument), on an X server of its own.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"

program="${1:-$project_root/build/matematika}"
install_packages xvfb xauth xdotool openbox x11-utils x11-xserver-utils dbus-daemon at-spi2-core \
    python3-pyatspi python3-pil
if [ ! -x "$program" ] && [ "$program" = "$project_root/build/matematika" ]; then
    build_release
fi
[ -x "$program" ] || {
    say "Нет программы $program." "There is no program $program."
    exit 1
}
as_caller env PYTHONPATH="$project_root/tests" /usr/bin/python3 "$project_root/scripts/screenshots.py" \
    --program "$program" --output "$project_root/docs/screenshots"
