# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by make-portable.sh and build-toolchains.sh: what the one-file Linux
# program is built with, in a Debian 11 root so that it runs on every system
# with that glibc or a newer one.
#
# A newer CMake than Debian 11's, a static xkbcommon and a static Qt, each
# from the Debian source package of this machine's release, are built in the
# root once and kept under the user's cache in a folder named for the
# versions (whole, with Debian's revision), the options below and our patches
# of Qt (see static_qt in scripts/windows/setup.sh for the same scheme), bound
# into every later root at the same path.

source "$project_root/scripts/windows/setup.sh"

portable_release=bullseye
# Where the cache is seen inside the root: Qt's CMake files keep it.
portable_prefix=/opt/matematika-portable

# What the root needs to build the tools, Qt and the program. The X
# libraries' static archives come with their -dev packages; the AT-SPI headers
# must be there when Qt is configured, or it leaves its accessibility bridge
# out without a word. dpkg-dev computes the packages' dependencies
# (make-portable.sh).
portable_root_packages=(dpkg-dev g++ make ninja-build pkg-config perl bison meson file binutils
    libx11-dev libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev
    libxcb-keysyms1-dev libxcb-render-util0-dev libxcb-xkb-dev libxcb-randr0-dev
    libxcb-render0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev libxcb-xfixes0-dev
    libxcb-xinerama0-dev libxcb-xinput-dev libxcb-util-dev
    libfontconfig1-dev libfreetype6-dev libdbus-1-dev libatspi2.0-dev)

# Core, Gui, Widgets, DBus and Test on X: the X libraries every desktop has
# (libX11, libxcb) and its fonts (fontconfig, FreeType) from the system, the
# rest bundled or linked in. D-Bus, and with it the screen readers' bridge,
# is opened at run time, so that a system without it still runs the program.
portable_qt_options=(
    -release -static -optimize-size
    -nomake examples -nomake tests -nomake benchmarks
    -xcb -xcb-xlib -fontconfig -system-freetype -dbus-runtime
    -qt-harfbuzz -qt-libpng -qt-pcre -qt-zlib -no-libjpeg
    -no-opengl -no-feature-vulkan -no-icu -no-glib -no-gtk
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-linuxfb -no-feature-eglfs -no-feature-libinput
    -no-feature-tslib -no-feature-mtdev -no-feature-evdev -no-feature-libudev
    -no-feature-sessionmanager
)
# The keyboard maps and compose tables are the system's.
portable_xkbcommon_options=(-Ddefault_library=static -Denable-x11=true -Denable-wayland=false
    -Denable-docs=false -Denable-tools=false -Denable-xkbregistry=false
    -Dxkb-config-root=/usr/share/X11/xkb -Dx-locale-root=/usr/share/X11/locale)

# The whole version, Debian's revision included (source_version).
portable_source_version() {
    source_version "$1"
}

# The cache folder of the toolchain these options, sources and our patches of
# Qt make.
portable_toolchain_dir() {
    local hash version
    version="$(portable_source_version qt6-base)"
    [ -n "$version" ] || return 1
    hash="$( (echo "$portable_release" && portable_source_version cmake &&
        portable_source_version libxkbcommon && printf '%s\n' "${portable_qt_options[@]}" \
        "${portable_xkbcommon_options[@]}" && qt_patches_digest) | sha256sum | cut -c1-12)"
    printf '%s' "$(qt_cache_root)/portable-qt-${version//:/_}-$hash"
}

# Fetches the source packages of whatever part of the toolchain in $1 is not
# complete yet into $1/sources, as the calling user.
portable_fetch_sources() {
    local toolchain=$1 package part
    for part in cmake:cmake xkbcommon:libxkbcommon qt:qt6-base; do
        package=${part#*:}
        [ -f "$toolchain/${part%%:*}/.complete" ] && continue
        [ -d "$toolchain/sources/$package" ] && continue
        say "Загружаются исходники $package." "Fetching the source of $package."
        as_caller rm -rf "$toolchain/sources/$package.download"
        as_caller mkdir -p "$toolchain/sources/$package.download"
        (cd "$toolchain/sources/$package.download" &&
            as_caller apt-get source --download-only "$package=$(portable_source_version "$package")" >&2 &&
            as_caller dpkg-source -x ./*.dsc tree >&2) || return 1
        if [ "$package" = qt6-base ]; then
            apply_qt_patches "$toolchain/sources/$package.download/tree" || return 1
        fi
        as_caller mv "$toolchain/sources/$package.download/tree" "$toolchain/sources/$package" || return 1
        as_caller rm -rf "$toolchain/sources/$package.download"
    done
}
