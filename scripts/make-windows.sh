#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the quiz for 64-bit Windows into build-windows/matematika.exe:
# one file, linked statically against a minimal Qt built from Debian's own
# source package and our patches of it; beside it debug/matematika.exe, the
# same program unstripped, for backtraces. Installs what it needs with apt;
# the static Qt is kept under the user's cache (see scripts/windows/setup.sh).
# The same file is packed into build-windows/matematika-<version>.msi
# (scripts/windows/make-msi.sh).
#
#     scripts/make-windows.sh [--tests]
#
# --tests builds the test suites for Windows as well, to be run with ctest in
# build-windows/ under Wine (scripts/stages/windows.sh does).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/windows/setup.sh"

testing=OFF
for argument in "$@"; do
    case "$argument" in
    --tests) testing=ON ;;
    *)
        echo "usage: scripts/make-windows.sh [--tests]" >&2
        exit 2
        ;;
    esac
done

install_packages "${windows_packages[@]}"
enable_debian_sources
qt="$(static_qt)"

build="$project_root/build-windows"
check_build_dir "$build" || exit 1

# The pictures are rendered here, by a build for this machine with Debian's
# Qt and its SVG module, into build-windows/host/app/pictures, which the
# cross build takes as they are.
# So is, for the tests, what the road under Wine compares the screen with:
# the backdrop as the program carries it, drawn by that same build.
host_targets=(pictures)
[ "$testing" = ON ] && host_targets+=(road_backdrop)
as_caller cmake -S "$project_root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING="$testing" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
as_caller cmake --build "$build/host" --target "${host_targets[@]}"

# CMake keeps the toolchain of a build folder's first configuration: a build
# against another static Qt starts afresh.
toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt"; then
    as_caller rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
mapfile -t cache < <(compiler_cache)
emulator=()
if [ "$testing" = ON ]; then
    emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR="$project_root/scripts/windows/wine-run.sh")
fi
# Debian's Qt 6.8 links no plugin unless asked (its own are packaged
# apart); a static Qt has its platform plugins nowhere else.
as_caller cmake -S "$project_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$project_root/cmake/windows-toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DMATEMATIKA_PICTURES="$build/host/app/pictures" \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
    "-DCMAKE_CXX_FLAGS=-gdwarf-4 -g1" \
    -DBUILD_TESTING="$testing" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${emulator[@]}" "${cache[@]}"
as_caller nice -n 10 cmake --build "$build" --parallel "${MATEMATIKA_JOBS:-$(nproc)}"
# The debugging symbols are of no use to a teacher and triple the file. The
# same program with them stays beside it in debug/, under the same name (the
# windows it opens are named by it), never shipped, for the road under Wine
# to take backtraces with: its symbol table names Qt's functions, and the
# program's own carry DWARF 4, the newest Wine 10's debugger reads, at level
# 1: functions and lines, which a backtrace needs, without the variables,
# which would make every object and link of the build slower. (-gdwarf-4
# after -g1 would set level 2 again.)
as_caller mkdir -p "$build/debug"
as_caller cp "$build/matematika.exe" "$build/debug/matematika.exe"
as_caller x86_64-w64-mingw32-strip "$build/matematika.exe"
# The same file in a Windows Installer package, for the labs that deploy
# through Group Policy.
version="$(commit_version)"
as_caller rm -f "$build"/matematika-*.msi
bash "$project_root/scripts/windows/make-msi.sh" "$build/matematika.exe" \
    "$build/host/app/pictures/icon.ico" "$version" "$build/matematika-$version.msi" >/dev/null
echo "$build/matematika.exe"
echo "$build/matematika-$version.msi"
