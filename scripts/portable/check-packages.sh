#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the .deb and the .rpm of the one-file program that make-portable.sh
# packed beside it (scripts/portable/make-packages.sh): each carries the
# proven file byte for byte, with the menu entry, icons and manual pages of
# packaging/; the .deb depends on the file's libraries and on nothing of Qt,
# its version between the Debian-built package's of this commit and the
# next's, lintian clean but for its overrides; the .rpm requires the file's
# libraries by soname and glibc version and nothing more, rpmlint clean, and
# installed with rpm --root into an empty folder its files land where its
# menu entry and icon say.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
install_packages desktop-file-utils lintian rpm rpmlint dpkg-dev binutils cmake git

app_id=io.github.matematika56.matematika
icon_sides=(16 24 32 48 64 128 256)
build="$project_root/build-portable"
version="$(commit_version)"
next="${version%.*}.$((${version##*.} + 1))"
file="$build/matematika-$version-linux-x86_64"
deb="$build/matematika_${version}+onefile_amd64.deb"
rpm="$build/matematika-$version-1.x86_64.rpm"
for made in "$file" "$deb" "$rpm"; do
    [ -f "$made" ] || {
        echo "No $made: scripts/stages/portable.sh makes it" >&2
        exit 1
    }
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# What a package unpacked or installed into TREE must hold: the file as it
# is where the menu entry's Exec finds it, the entry of packaging/, the
# icon it names at every side, and both manual pages.
check_tree() {
    local what=$1 tree=$2 entry exec_line icon_line side
    entry="$tree/usr/share/applications/$app_id.desktop"
    if ! cmp -s "$entry" "$project_root/packaging/$app_id.desktop"; then
        fail "$what: the menu entry is not packaging/$app_id.desktop"
        return
    fi
    exec_line="$(sed -n 's/^Exec=//p' "$entry")"
    icon_line="$(sed -n 's/^Icon=//p' "$entry")"
    # The menu looks the program up on the PATH, the icon in the theme.
    if [ ! -f "$tree/usr/bin/${exec_line%% *}" ]; then
        fail "$what: Exec=$exec_line names no /usr/bin/${exec_line%% *}"
    elif ! cmp "$tree/usr/bin/${exec_line%% *}" "$file"; then
        fail "$what: /usr/bin/${exec_line%% *} is not the proven file"
    fi
    [ -x "$tree/usr/bin/${exec_line%% *}" ] || fail "$what: /usr/bin/${exec_line%% *} is not executable"
    for side in "${icon_sides[@]}"; do
        cmp -s "$tree/usr/share/icons/hicolor/${side}x${side}/apps/$icon_line.png" \
            "$build/host/app/pictures/icon/$side.png" ||
            fail "$what: no ${side}x$side icon $icon_line of the build"
    done
    [ -f "$tree/usr/share/icons/hicolor/scalable/apps/$icon_line.svg" ] ||
        fail "$what: no scalable icon $icon_line"
    for page in man1 ru/man1; do
        zcat "$tree/usr/share/man/$page/matematika.1.gz" 2>/dev/null | grep -q "matematika $version" ||
            fail "$what: no manual page $page/matematika.1.gz of $version"
    done
}

echo "== $(basename "$deb")"
mkdir "$scratch/deb"
dpkg-deb -x "$deb" "$scratch/deb"
check_tree .deb "$scratch/deb"
desktop-file-validate "$scratch/deb/usr/share/applications/$app_id.desktop" ||
    fail ".deb: desktop-file-validate rejects the menu entry"
deb_version="$(dpkg-deb --field "$deb" Version)"
previous="$(commit_version HEAD~1)"
# Above the Debian-built package of this commit, which it replaces as an
# upgrade; below that of the next commit, which replaces it so.
for older in $previous $version; do
    dpkg --compare-versions "$deb_version" gt "$older" || fail ".deb: $deb_version is not above $older"
done
dpkg --compare-versions "$deb_version" lt "$next" || fail ".deb: $deb_version is not below $next"
depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
names="$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sort | tr '\n' ' ')"
[ "$names" = "libc6 libfontconfig1 libfreetype6 libx11-6 libx11-xcb1 libxcb1 " ] ||
    fail ".deb: Depends names $names, not the file's libraries alone"
glibc="$(sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p' <<<"$depends")"
[ -n "$glibc" ] && dpkg --compare-versions "$glibc" le 2.28 ||
    fail ".deb: Depends asks for libc6 ${glibc:-of any version}, not 2.28 or older"
[ "$(dpkg-deb --field "$deb" Recommends)" = "libdbus-1-3, at-spi2-core" ] ||
    fail ".deb: Recommends is not D-Bus and AT-SPI"
echo "== lintian -I -E --pedantic"
report="$(lintian --allow-root -I -E --pedantic "$deb" 2>&1)" || true
[ -z "$report" ] || {
    echo "$report"
    fail ".deb: lintian reports tags its overrides do not cover"
}

echo "== $(basename "$rpm")"
echo "== rpmlint"
rpmlint -c "$project_root/packaging/portable/rpmlint.toml" "$rpm" ||
    fail ".rpm: rpmlint reports errors or warnings"
# Its requirements are the file's libraries, each by soname, and each glibc
# version it needs of one, as the loader reads them from the file.
expected="$(
    readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1()(64bit)/p'
    readelf -V "$file" | awk '/File: / { library = $0; sub(/.*File: /, "", library); sub(/ .*/, "", library) }
        /Name: / && library != "" { print library "(" $3 ")(64bit)" }'
)"
expected="$(sort -u <<<"$expected")"
required="$(rpm -qp --requires "$rpm" | grep -v '^rpmlib(' | sort -u)"
if [ "$required" != "$expected" ]; then
    fail ".rpm: requires what the file does not need, or not all it needs:"
    diff <(echo "$expected") <(echo "$required") >&2 || true
fi
mkdir "$scratch/rpm"
rpm --force-debian --root "$scratch/rpm" --install --nodeps --noscripts "$rpm" ||
    fail ".rpm: rpm --root could not install it"
check_tree .rpm "$scratch/rpm"
[ "$(rpm --root "$scratch/rpm" -q --qf '%{VERSION}' matematika)" = "$version" ] ||
    fail ".rpm: the installed package is not version $version"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the packages failed" >&2
    exit 1
fi
echo "the .deb and the .rpm carry the proven $(basename "$file")"
