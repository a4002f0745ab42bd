#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds every toolchain the project keeps in the user's cache
# (~/.cache/matematika/, see scripts/windows/setup.sh), so that a new machine
# makes them once, before its first run of .ci/run, rather than in the middle
# of it: the static Qt of the Windows build, and the Debian 11 toolchain of
# the one-file Linux program (scripts/portable/toolchain.sh). What is there
# already is kept; a toolchain whose options changed is built anew.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/windows/setup.sh"

install_packages "${windows_packages[@]}"
enable_debian_sources
started=$SECONDS
qt="$(static_qt)"
echo "static Qt for Windows: $qt ($((SECONDS - started)) s)"
started=$SECONDS
bash "$project_root/scripts/make-portable.sh" --toolchain
echo "toolchain of the one-file Linux program: $((SECONDS - started)) s"
