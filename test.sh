#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds into build-werror/ (every warning an error)
# and runs the whole suite; the build and ctest run as the calling user (under
# sudo, the one who called it).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$project_root/scripts/setup.sh"

test_packages=(xvfb xauth xdotool openbox at-spi2-core python3-pyatspi dbus-x11 x11-utils
    orca speech-dispatcher x11-xserver-utils weston xwayland qt6-wayland python3-pil
    qt6-gtk-platformtheme)
install_packages "${build_packages[@]}" "${test_packages[@]}"
# KDE Plasma's platform theme for Qt 6, its Breeze style and colour schemes,
# for the Plasma runs; a release whose theme serves Qt 5 only (Debian 12)
# skips those runs rather than install a theme no Qt 6 program loads.
if package_candidate_at_least plasma-integration 6; then
    install_packages plasma-integration kde-style-breeze
fi
# The desktop tests run the program as a Russian pupil's desktop starts it.
ensure_locale ru_RU.UTF-8
build_werror
(cd "$project_root" && as_caller ctest --preset werror --parallel "$(nproc)")

# Further stages (static checks, sanitizers, packaging), each a
# script of its own.
echo "== build and suite took $SECONDS s"
# In CI's fresh root, only what turns on the release runs again: the build and
# the suite above, under its compiler and Qt, and its package. The sources'
# format and lint and the sanitizer run look at the project's own code, and
# the host has just checked that.
for stage in "$project_root"/scripts/test-stages/*.sh; do
    [ -e "$stage" ] || continue
    if [ "${MATEMATIKA_FRESH_ROOT:-}" = inside ] && [ "$(basename "$stage")" != 40-package.sh ]; then
        echo "== $(basename "$stage"): checked on the host"
        continue
    fi
    echo "== $(basename "$stage")"
    started=$SECONDS
    bash "$stage"
    echo "== $(basename "$stage") took $((SECONDS - started)) s"
done

# Last, the suite once more in a new minimal root of Debian's current stable
# release, where only what the project installs itself is there. CI runs it
# on its own after this script (MATEMATIKA_FRESH_ROOT=separate) and never
# skips it; a developer's machine that cannot make a root says so in one line.
# Inside that root the variable is set, so the stage does not recurse.
if [ -z "${MATEMATIKA_FRESH_ROOT:-}" ]; then
    echo "== fresh Debian root"
    started=$SECONDS
    bash "$project_root/scripts/fresh-root.sh" --if-possible
    echo "== fresh Debian root took $((SECONDS - started)) s"
fi
