#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds into build-werror/ (every warning an error)
# and runs the whole ctest suite there: the QTest suites under the offscreen
# platform and the desktop tests on real X servers, with Orca. Further
# arguments go to ctest (the root of another release leaves out what the
# host has proven already). The build and ctest run as the calling user
# (under sudo, the one who called it).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

test_packages=(xvfb xauth xdotool openbox at-spi2-core python3-pyatspi dbus-x11 x11-utils
    orca speech-dispatcher x11-xserver-utils weston xwayland qt6-wayland python3-pil
    qt6-gtk-platformtheme ccache)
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
cd "$project_root"
as_caller ctest --preset werror --parallel "$(nproc)" "$@"
