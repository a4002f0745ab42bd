#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one-file Linux program: builds it in a Debian 11 root
# (scripts/make-portable.sh, which checks its glibc symbols and libraries),
# with its .deb and .rpm, and checks those (scripts/portable/check-packages.sh);
# and photographs the welcome page of this machine's own program, as the
# suite built it, as the reference its proofs in the roots of other
# releases compare with (scripts/stages/portable-proof.sh).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

need_root bullseye "the one-file Linux program"
bash "$project_root/scripts/make-portable.sh"
bash "$project_root/scripts/portable/check-packages.sh"
build="$project_root/build-portable"

install_packages xvfb openbox dbus at-spi2-core xdotool x11-utils x11-xserver-utils \
    python3-pyatspi python3-pil libfaketime
ensure_locale ru_RU.UTF-8
# The suite's own build, which the stage comes after: built again here it
# would race the stages that run beside this one.
[ -x "$project_root/build-werror/matematika" ] || {
    echo "No build-werror/matematika: scripts/stages/suite.sh builds it" >&2
    exit 1
}
# Drawn with the package's own faces and rules alone, as every test that
# draws is (tests/fonts/fontset.sh, which the build's configuration ran).
as_caller rm -rf "$build/reference"
pixels() { # faces, pages
    as_caller env PYTHONPATH="$project_root/tests" FONTCONFIG_FILE="$1" /usr/bin/python3 \
        "$project_root/tests/portable/pixels.py" --pages "$2" \
        --program "$project_root/build-werror/matematika" --write "$build/reference"
}
pixels "$project_root/build-werror/fonts/fonts.conf" welcome
# The test page under Arabic with the faces the one file carries, which
# draw the separator upright and light: the program sees no folder of its
# package there, in a mount namespace of its own, and so keeps those faces.
as_caller bash "$project_root/tests/fonts/fontset.sh" carried "$build/fonts" "$build/faces"
hidden="$(mktemp -d)"
export -f pixels as_caller
export project_root build calling_user
unshare --mount --propagation private bash -c '
    for folder in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation \
        /usr/share/fonts/truetype/dejavu; do
        [ -d "$folder" ] && mount --bind "$1" "$folder"
    done
    pixels "$build/fonts/carried.conf" arabic' bash "$hidden"
rmdir "$hidden"
echo "the reference is in $build/reference"
