#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into build-package/ and prints its path. Two runs
# on the same commit give the same bytes: every date inside comes from the
# commit (SOURCE_DATE_EPOCH), never from the clock.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"

build_dir="$project_root/build-package"
check_build_dir "$build_dir" || exit 1
# dpkg-dev and file: CPack computes the library dependencies with them.
install_packages "${build_packages[@]}" dpkg-dev file

cd "$project_root"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$project_root" log -1 --format=%ct 2>/dev/null || echo 1797768000)"
fi
export SOURCE_DATE_EPOCH
# Debian's own compiler and linker flags, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Always from an empty folder: an earlier build's objects may carry another
# commit's dates (the embedded pictures are stamped with SOURCE_DATE_EPOCH).
as_caller rm -rf "$build_dir"
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ld_flags="$(dpkg-buildflags --get LDFLAGS)"
as_caller cmake -S "$project_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$ld_flags"
as_caller cmake --build "$build_dir" --parallel "$(nproc)"
(cd "$build_dir" && as_caller cpack -G DEB)
