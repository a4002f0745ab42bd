#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs and builds build-werror/: the program, the
# tests and the benchmarks, every warning an error. The suite, the static
# checks and the one-file stage's reference take this build, so that they
# can start side by side; each builds it itself when run alone.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

install_packages "${build_packages[@]}" ccache
build_werror
