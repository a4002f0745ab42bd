#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the Debian 11 build root (make-portable.sh): builds the program
# in /src/matematika against the toolchain in PREFIX, with the pictures the
# host rendered in /src/pictures and the faces in /src/faces, into
# /src/matematika/build-portable/matematika.
#
#   build-program.sh PREFIX JOBS
set -euo pipefail
prefix=$1
jobs=$2
export PATH="$prefix/cmake/bin:$PATH"
export PKG_CONFIG_PATH="$prefix/xkbcommon/lib/pkgconfig"

# Only the static archives of the X extension libraries are left to link
# against: the systems the file runs on need not have them. libxcb itself
# every X desktop has. xcb-image uses xcb-util, which its archive does not
# name, so it is linked last.
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name 'libxcb-*.so' -delete

build=/src/matematika/build-portable
# Bound at start (-z now), as Debian hardens its programs. The calls that
# would need a glibc newer than 2.28 go to the wrappers of
# glibc-2.28.c, which says why: that file is the one list of them.
older_glibc=/src/matematika/scripts/portable/glibc-2.28.c
mkdir -p "$build"
gcc -std=gnu11 -O2 -Wall -Wextra -Werror -c "$older_glibc" -o "$build/glibc-2.28.o"
wraps="$(grep -o '__wrap_[a-z_0-9]*' "$older_glibc" | sed 's/^__wrap_/-Wl,--wrap=/' | sort -u | tr '\n' ' ')"
cmake -S /src/matematika -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix/qt;$prefix/xkbcommon" -DMATEMATIKA_PORTABLE=ON \
    -DMATEMATIKA_PICTURES=/src/pictures -DMATEMATIKA_FACES=/src/faces \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_EXE_LINKER_FLAGS="$build/glibc-2.28.o $wraps -Wl,-z,now" \
    -DCMAKE_CXX_STANDARD_LIBRARIES=-l:libxcb-util.a >"$build.configure.log" 2>&1 ||
    { tail -60 "$build.configure.log"; exit 1; }
cmake --build "$build" --parallel "$jobs" --target matematika >"$build.log" 2>&1 ||
    { grep -A30 -m3 'FAILED\|error' "$build.log" | head -100; exit 1; }
# The debugging symbols and the compilers' notes are of no use to a teacher.
strip --strip-all --remove-section=.comment "$build/matematika"
