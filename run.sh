#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds into build/ and opens the quiz window.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$project_root/scripts/setup.sh"

install_packages "${build_packages[@]}"
build_release -DBUILD_TESTING=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set): start ./run.sh from a desktop session." >&2
    exit 1
fi
exec "$project_root/build/matematika"
