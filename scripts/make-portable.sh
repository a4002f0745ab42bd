#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for any x86_64 Linux desktop with glibc 2.28 or newer as
# one file, build-portable/matematika-<version>-linux-x86_64: built in a
# minimal Debian 11 root against a static Qt (scripts/portable/toolchain.sh),
# with the C++ runtime, the X extension libraries, xkbcommon and the faces
# it draws with inside. What it takes from the system is only glibc, libX11,
# libxcb, fontconfig and FreeType; D-Bus it opens when there is one. The
# same file is then packed, as it is, into a .deb and an .rpm beside it
# (scripts/portable/make-packages.sh).
#
#     scripts/make-portable.sh [--toolchain]
#
# --toolchain only builds the cached toolchain, where it is missing.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/portable/toolchain.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

toolchain_only=""
for argument in "$@"; do
    case "$argument" in
    --toolchain) toolchain_only=yes ;;
    *)
        echo "usage: scripts/make-portable.sh [--toolchain]" >&2
        exit 2
        ;;
    esac
done
need_root "$portable_release" "building the one-file program"
jobs="${MATEMATIKA_JOBS:-$(nproc)}"

# The host builds the drawings (with its Qt's SVG module) and gives the faces.
install_packages cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev \
    libgl-dev libxcb1-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core fontconfig binutils dpkg-dev git
enable_debian_sources

project_git() {
    git -c safe.directory="$project_root" -C "$project_root" "$@"
}
commit="$(project_git rev-parse HEAD)"
if [ -n "$(project_git status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not built; the root gets commit $commit" >&2
fi
version="$(commit_version)"
build="$project_root/build-portable"
check_build_dir "$build" || exit 1
as_caller mkdir -p "$build"

toolchain="$(portable_toolchain_dir)"
if [ -n "$toolchain_only" ] && [ -f "$toolchain/cmake/.complete" ] &&
    [ -f "$toolchain/xkbcommon/.complete" ] && [ -f "$toolchain/qt/.complete" ]; then
    echo "$toolchain"
    exit 0
fi
as_caller mkdir -p "$toolchain"
if [ ! -f "$toolchain/qt/.complete" ]; then
    say "Собирается набор для переносимой программы в $toolchain (это надолго)." \
        "Building the toolchain of the one-file program into $toolchain (this takes a while)."
fi
portable_fetch_sources "$toolchain"

if [ -z "$toolchain_only" ]; then
    # The pictures as this machine renders them for its own program, into
    # build-portable/host/app/pictures, and the faces of its packages, so
    # that the file draws the same pixels.
    as_caller cmake -S "$project_root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    as_caller cmake --build "$build/host" --target pictures >/dev/null
    as_caller rm -rf "$build/faces"
    as_caller mkdir -p "$build/faces"
    # Those the layout draws with, and DejaVu for the characters Liberation
    # lacks, to which the program falls back upright and light: fontconfig
    # reads every glyph of a face it is given, so each one more costs its
    # whole size in memory at every start.
    for face in LiberationSerif-{Regular,Bold,BoldItalic} LiberationSans-Regular; do
        as_caller cp "/usr/share/fonts/truetype/liberation2/$face.ttf" "$build/faces/"
    done
    as_caller cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$build/faces/"
    as_caller cp /usr/share/doc/fonts-liberation2/copyright "$build/faces/LICENSE.Liberation"
    as_caller cp /usr/share/doc/fonts-dejavu-core/copyright "$build/faces/LICENSE.DejaVu"
fi

make_root "$portable_release" portable-build
echo "== the build packages of the root"
inside apt-get update -qq
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${portable_root_packages[@]}" >/dev/null
bind_into_root "$toolchain" "$portable_prefix"
declare -p portable_qt_options portable_xkbcommon_options >"$root/tmp/portable-options.sh"
started=$SECONDS
inside bash -s "$portable_prefix" "$jobs" <"$project_root/scripts/portable/build-toolchain.sh"
# What was built as root in the root is the caller's, like the rest of the
# cache; the sources are needed no more.
rm -rf "$toolchain/sources"
chown -R "$(id -u "$(caller_name)"):$(id -g "$(caller_name)")" "$toolchain"
echo "== the toolchain is ready in $toolchain ($((SECONDS - started)) s)"
[ -n "$toolchain_only" ] && exit 0

clone_into_root "$commit"
bind_into_root "$build/host/app/pictures" /src/pictures
bind_into_root "$build/faces" /src/faces
started=$SECONDS
inside bash -s "$portable_prefix" "$jobs" <"$project_root/scripts/portable/build-program.sh"
echo "== the program took $((SECONDS - started)) s"

file="$build/matematika-$version-linux-x86_64"
install -m 755 -o "$(caller_name)" "$root/src/matematika/build-portable/matematika" "$file"
for licence in "$build"/faces/LICENSE.*; do
    install -m 644 -o "$(caller_name)" "$licence" "$build/"
done
bash "$project_root/scripts/portable/check-file.sh" "$file"

# The packages' library dependencies, computed from the file by
# dpkg-shlibdeps here, in the oldest Debian they are for, whose symbols files
# give the oldest versions that serve. libX11-xcb has no symbols file, only
# the version of the build (above Astra SE 1.7's and Ubuntu 20.04's); the
# file calls nothing of it but XGetXCBConnection, there since libX11 1.2, so
# any version does.
mkdir -p "$root/tmp/shlibdeps/debian"
printf 'Source: matematika\n\nPackage: matematika\nArchitecture: amd64\n' \
    >"$root/tmp/shlibdeps/debian/control"
echo "libX11-xcb 1 libx11-xcb1" >"$root/tmp/shlibdeps/debian/shlibs.local"
# (It warns that the file lies in no package's folder: it is the file itself.)
depends="$(inside sh -c 'cd /tmp/shlibdeps &&
    dpkg-shlibdeps -O /src/matematika/build-portable/matematika 2>/dev/null' |
    sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || {
    echo "dpkg-shlibdeps computed no dependencies of $file" >&2
    exit 1
}
bash "$project_root/scripts/portable/make-packages.sh" "$file" "$depends"
echo "$file"
