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
# dpkg-dev and file: CPack computes the library dependencies with them; git
# counts the commits that make the version.
install_packages "${build_packages[@]}" dpkg-dev file git

cd "$project_root"
# A package whose version does not grow with the commits would not upgrade the
# one installed, or would replace a newer one: rather none at all.
if ! as_caller git -C "$project_root" rev-parse --verify --quiet HEAD >/dev/null; then
    say "Пакет не собран: $project_root — не клон git (или git не доверяет этой папке), а версия пакета — число коммитов." \
        "No package built: $project_root is no git clone (or git does not trust the folder), and the package's version is its number of commits."
    exit 1
fi
if [ "$(as_caller git -C "$project_root" rev-parse --is-shallow-repository)" = true ] &&
    ! as_caller git -C "$project_root" fetch --quiet --unshallow; then
    say "Пакет не собран: неполный клон считает не все коммиты, а git fetch --unshallow не удался" \
        "No package built: a shallow clone counts only some of the commits, and git fetch --unshallow failed"
    exit 1
fi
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
as_caller nice -n 10 cmake --build "$build_dir" --parallel "$(nproc)"
(cd "$build_dir" && as_caller cpack -G DEB)
