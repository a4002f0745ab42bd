#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the Debian 11 build root (make-portable.sh): builds whatever
# part of the toolchain in PREFIX lacks its .complete mark, from the sources
# in PREFIX/sources, with the options in /tmp/portable-options.sh.
#
#   build-toolchain.sh PREFIX JOBS
set -euo pipefail
prefix=$1
jobs=$2
# shellcheck disable=SC1091,SC2154 # written by make-portable.sh
source /tmp/portable-options.sh
sources=$prefix/sources

timed() {
    local what=$1 started=$SECONDS
    shift
    echo "== building $what in the root"
    "$@"
    echo "== $what took $((SECONDS - started)) s"
}

# Debian 11's CMake is older than what a static Qt and the project need.
build_cmake() {
    rm -rf /tmp/cmake-build "$prefix/cmake"
    mkdir /tmp/cmake-build
    (cd /tmp/cmake-build && "$sources/cmake/bootstrap" --prefix="$prefix/cmake" \
        --parallel="$jobs" --no-qt-gui -- -DCMAKE_USE_OPENSSL=OFF -DBUILD_TESTING=OFF \
        -DCMAKE_BUILD_TYPE=Release >/tmp/cmake-bootstrap.log 2>&1 ||
        { tail -50 /tmp/cmake-bootstrap.log; exit 1; }
    make -j"$jobs" >/tmp/cmake-make.log 2>&1 || { tail -50 /tmp/cmake-make.log; exit 1; }
    make install >/dev/null)
    touch "$prefix/cmake/.complete"
}

# Debian ships xkbcommon as a shared library only; a desktop without Qt may
# lack it.
build_xkbcommon() {
    rm -rf /tmp/xkbcommon-build "$prefix/xkbcommon"
    meson setup /tmp/xkbcommon-build "$sources/libxkbcommon" --prefix="$prefix/xkbcommon" \
        --libdir=lib --buildtype=release "${portable_xkbcommon_options[@]}" >/dev/null
    ninja -C /tmp/xkbcommon-build -j"$jobs" >/dev/null
    ninja -C /tmp/xkbcommon-build install >/dev/null
    touch "$prefix/xkbcommon/.complete"
}

build_qt() {
    rm -rf /tmp/qt-build "$prefix/qt"
    mkdir /tmp/qt-build
    (cd /tmp/qt-build &&
        PKG_CONFIG_PATH="$prefix/xkbcommon/lib/pkgconfig" \
            "$sources/qt6-base/configure" -prefix "$prefix/qt" "${portable_qt_options[@]}" \
            -- -G Ninja -DCMAKE_PREFIX_PATH="$prefix/xkbcommon" >/tmp/qt-configure.log 2>&1 ||
        { tail -80 /tmp/qt-configure.log; exit 1; })
    # Without these Qt still builds, but the window is not found by the
    # tools that read its X name, or screen readers see nothing.
    local feature
    for feature in xcb xcb_xlib xkbcommon_x11 accessibility_atspi_bridge fontconfig \
        system_freetype dbus; do
        if ! grep -qx "QT_FEATURE_$feature:INTERNAL=ON" /tmp/qt-build/CMakeCache.txt; then
            echo "Qt was configured without its feature $feature" >&2
            exit 1
        fi
    done
    # Opened at run time, not linked: a system without D-Bus runs the program.
    if ! grep -qx "QT_FEATURE_dbus_linked:INTERNAL=OFF" /tmp/qt-build/CMakeCache.txt; then
        echo "Qt was configured to link D-Bus" >&2
        exit 1
    fi
    (cd /tmp/qt-build && cmake --build . --parallel "$jobs" >/tmp/qt-build.log 2>&1 ||
        { grep -B5 -A20 -m3 'FAILED\|error:' /tmp/qt-build.log | head -80; exit 1; }
    cmake --install . >/dev/null)
    touch "$prefix/qt/.complete"
}

export PATH="$prefix/cmake/bin:$PATH"
[ -f "$prefix/cmake/.complete" ] || timed CMake build_cmake
[ -f "$prefix/xkbcommon/.complete" ] || timed xkbcommon build_xkbcommon
[ -f "$prefix/qt/.complete" ] || timed Qt build_qt
