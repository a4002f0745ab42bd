#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the display and build/, installs what is missing, builds into build/
# and opens the quiz window, always as the user who started it (under sudo,
# the one who called sudo).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$project_root/scripts/setup.sh"

# Both checks come first: nothing is worth installing when they fail.
check_display || exit 1
check_build_dir "$project_root/build" || exit 1

install_packages "${build_packages[@]}"
build_release -DBUILD_TESTING=OFF
as_caller "$project_root/build/matematika"
