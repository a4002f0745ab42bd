#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, runs the desktop, AppStream and Debian checkers
# over it and checks that every file lands where the desktop looks for it.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

install_packages desktop-file-utils appstream lintian dpkg-dev file

app_id=io.github.matematika56.matematika
icon_sides=(16 24 32 48 64 128 256)

bash "$project_root/scripts/make-deb.sh"
debs=("$project_root"/build-package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "expected exactly one .deb in build-package/" >&2
    exit 1
}
deb="${debs[0]}"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

applications="$root/usr/share/applications"
desktop="$applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
hicolor="$root/usr/share/icons/hicolor"

expected=(
    usr/bin/matematika
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    usr/share/doc/matematika/copyright
    usr/share/doc/matematika/changelog.gz
    usr/share/man/man1/matematika.1.gz
)
for side in "${icon_sides[@]}"; do
    expected+=("usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png")
done
for path in "${expected[@]}"; do
    [ -f "$root/$path" ] || fail "missing /$path"
done

[ -x "$root/usr/bin/matematika" ] && [[ "$(file -b "$root/usr/bin/matematika")" == ELF* ]] ||
    fail "/usr/bin/matematika is not an executable program"

for side in "${icon_sides[@]}"; do
    png="$hicolor/${side}x${side}/apps/$app_id.png"
    [ -f "$png" ] || continue
    description="$(file -b "$png")"
    case "$description" in
    "PNG image data, $side x $side, "*RGBA*) ;;
    *) fail "${side}x${side} icon is: $description" ;;
    esac
done

# Anything else under the theme is a name or size the checks above miss.
while IFS= read -r extra; do
    fail "unexpected icon ${extra#"$root"}"
done < <(find "$hicolor" -type f ! -name "$app_id.png" ! -name "$app_id.svg")

# The menu starts what Exec names and shows what Icon names.
if [ -f "$desktop" ]; then
    exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
    icon_line="$(sed -n 's/^Icon=//p' "$desktop")"
    [ "$exec_line" = matematika ] && [ -x "$root/usr/bin/$exec_line" ] ||
        fail "Exec=$exec_line does not start /usr/bin/matematika"
    [ "$icon_line" = "$app_id" ] || fail "Icon=$icon_line is not $app_id"
    grep -qx 'Categories=Education;Math;Qt;' "$desktop" || fail "wrong Categories in the entry"

    echo "== desktop-file-validate"
    if ! report="$(desktop-file-validate "$desktop" 2>&1)"; then
        fail "desktop-file-validate rejects the entry"
    fi
    [ -n "$report" ] && echo "$report"
    if grep -Eq ': (error|warning):' <<<"$report"; then
        fail "desktop-file-validate reports errors or warnings"
    fi
fi

if [ -f "$metainfo" ]; then
    grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $app_id.desktop"
    echo "== appstreamcli validate"
    appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate"
    echo "== appstreamcli validate-tree"
    appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"
fi

echo "== package fields"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends
depends="$(dpkg-deb --field "$deb" Depends)"
for needed in fonts-liberation2 libqt6widgets6 libqt6svg6 libc6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
[ "$(dpkg-deb --field "$deb" Section)" = education ] || fail "Section is not education"
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer"

echo "== lintian"
lintian --allow-root --fail-on error --display-level '>=info' "$deb" || fail "lintian reports errors"

if [ "$failures" -ne 0 ]; then
    echo "$failures packaging check(s) failed" >&2
    exit 1
fi
echo "package checks passed: $(basename "$deb")"
