# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by make-windows.sh and the Windows stage: the cross toolchain, Wine,
# and a static Qt for Windows built from Debian's own source package.
#
# The static Qt lives outside the clone, under the user's cache, in a folder
# named for the whole version of Qt's source package and a hash of this
# file's configure options and of our patches (scripts/qt-patches/), so that
# a new Debian revision, a changed option or patch builds a new Qt and a
# missing one is always rebuilt.

source "$project_root/scripts/setup.sh"

# git counts the commits for the version resource.
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    cmake ninja-build dpkg-dev git qt6-base-dev qt6-base-dev-tools qt6-svg-dev g++ make
    pkg-config libgl-dev libxcb1-dev libfontconfig-dev fonts-liberation2 fontconfig ccache patch)

# Only what the quiz and its tests use: Core, Gui, Widgets and Test, drawn by
# Qt's own Windows plugin. The libraries Windows lacks come from Qt's bundled
# copies.
qt_configure_options=(
    -xplatform win32-g++ -qt-host-path /usr -release -static -static-runtime
    -nomake examples -nomake tests -nomake benchmarks
    -no-dbus -no-opengl -no-feature-vulkan -no-feature-network -no-feature-sql
    -no-feature-printsupport -no-feature-concurrent -no-feature-xml
    -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -qt-freetype -qt-doubleconversion
    # The source package lacks the Wintab headers tablet events need.
    -no-feature-tabletevent
)

# Qt's second Windows platform plugin, drawing through Direct2D, would build
# most of the first one again; the program uses the first, whose text
# DirectWrite draws. Qt 6.4 builds that plugin with Direct2D itself; without
# Direct2D its DirectWrite 3 font database is declared but never built, and
# the link fails on it. From Qt 6.8 on, the DirectWrite font engine needs
# Direct2D, and only Direct2D 1.1 brings the plugin. DirectWrite 3 stays off
# with either, so that the fonts are matched as Qt 6.4 matches them.
qt_options_for() {
    local version=$1
    printf '%s\n' "${qt_configure_options[@]}"
    if [ "$(printf '%s\n' "$version" 6.8 | sort -V | head -1)" = 6.8 ]; then
        printf '%s\n' -no-feature-direct2d1_1 -no-feature-directwrite3
    else
        printf '%s\n' -no-feature-direct2d -no-feature-directwrite3
    fi
}

# The newest version of a source package apt knows, whole: a new Debian
# revision of the same upstream version (a security fix) is another source.
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: *//p' | sort -V | tail -1
}

qt_source_version() {
    source_version qt6-base
}

# Our patches of qt6-base (scripts/qt-patches/series), in order.
qt_patches_dir="$project_root/scripts/qt-patches"
qt_patches() {
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$qt_patches_dir/series"
}

# What the patches are, for a toolchain's key: the series and every patch.
qt_patches_digest() {
    local patch
    cat "$qt_patches_dir/series"
    while read -r patch; do
        cat "$qt_patches_dir/$patch"
    done < <(qt_patches)
}

# Applies the patches to the unpacked qt6-base source in $1, as the caller.
apply_qt_patches() {
    local source=$1 patch
    while read -r patch; do
        as_caller patch -d "$source" -p1 --forward --batch --quiet <"$qt_patches_dir/$patch" >&2 || {
            say "Заплатка $patch не ложится на исходники Qt." "The patch $patch does not apply to Qt's source."
            return 1
        }
    done < <(qt_patches)
}

# A deb-src entry for the host's own release, so that apt-get source gets the
# Qt the host's qt6-base-dev tools match.
enable_debian_sources() {
    local list=/etc/apt/sources.list.d/matematika-debian-src.sources
    [ -f "$list" ] && return 0
    local codename
    codename="$(. /etc/os-release && printf '%s' "$VERSION_CODENAME")"
    local content="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"
    say "Добавляется источник исходных текстов Debian ($list)." "Adding Debian's source entry ($list)."
    if [ "$(id -u)" -eq 0 ]; then
        printf '%s' "$content" >"$list"
    else
        printf '%s' "$content" | sudo tee "$list" >/dev/null
    fi
    if [ "$(id -u)" -eq 0 ]; then apt-get update -qq; else sudo apt-get update -qq; fi
}

qt_cache_root() {
    local home
    home="$(getent passwd "$(caller_name)" | cut -d: -f6)"
    if [ -n "$calling_user" ]; then
        printf '%s' "$home/.cache/matematika"
    else
        printf '%s' "${XDG_CACHE_HOME:-$home/.cache}/matematika"
    fi
}

# The static Qt's install folder: named by the whole source version and a
# hash of its options, the cross toolchain file and our patches.
static_qt_dir() {
    local version hash
    version="$(qt_source_version)"
    [ -n "$version" ] || return 1
    hash="$( (qt_options_for "$version" && cat "$project_root/cmake/windows-toolchain.cmake" &&
        qt_patches_digest) | sha256sum | cut -c1-12)"
    # An epoch's colon has no place in a path.
    printf '%s' "$(qt_cache_root)/qt-${version//:/_}-$hash"
}

# Prints the static Qt's install folder, building it first when it is absent.
static_qt() {
    local version root prefix
    version="$(qt_source_version)"
    prefix="$(static_qt_dir)" || {
        say "apt не знает исходников qt6-base." "apt knows no source of qt6-base."
        return 1
    }
    local -a options
    mapfile -t options < <(qt_options_for "$version")
    root="$(dirname "$prefix")"
    if [ -f "$prefix/.complete" ]; then
        printf '%s' "$prefix"
        return 0
    fi
    say "Собирается статическая Qt $version для Windows в $prefix (это надолго)." \
        "Building a static Qt $version for Windows into $prefix (this takes a while)."
    local work="$root/work-${prefix##*/qt-}"
    as_caller rm -rf "$work" "$prefix"
    as_caller mkdir -p "$work/source"
    (cd "$work/source" && as_caller apt-get source --download-only "qt6-base=$version" >&2 &&
        as_caller dpkg-source -x ./*.dsc qtbase >&2) || return 1
    apply_qt_patches "$work/source/qtbase" || return 1
    as_caller mkdir -p "$work/build"
    (cd "$work/build" &&
        as_caller "$work/source/qtbase/configure" -prefix "$prefix" "${options[@]}" \
            -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$project_root/cmake/windows-toolchain.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2 &&
        as_caller cmake --build . --parallel "${MATEMATIKA_JOBS:-$(nproc)}" >&2 &&
        as_caller cmake --install . >&2) || return 1
    as_caller touch "$prefix/.complete"
    as_caller rm -rf "$work"
    printf '%s' "$prefix"
}
