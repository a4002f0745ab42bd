#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, runs the desktop, AppStream and Debian checkers
# over it, checks that every file lands where the desktop looks for it, that
# a second build from scratch gives the same bytes and that the version is
# above the previous commit's.
#
#   package.sh [--once]
#
# --once leaves out the second build: the root of another release checks its
# own validators' word on the package, the host its bytes.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
once=""
case "${1:-}" in
"") ;;
--once) once=yes ;;
*)
    echo "usage: package.sh [--once]" >&2
    exit 2
    ;;
esac

install_packages desktop-file-utils appstream lintian dpkg-dev file man-db

app_id=io.github.matematika56.matematika
icon_sides=(16 24 32 48 64 128 256)

bash "$project_root/scripts/make-deb.sh"
debs=("$project_root"/build-package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "expected exactly one .deb in build-package/" >&2
    exit 1
}
deb="${debs[0]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
first_build="$scratch/first.deb"
cp "$deb" "$first_build"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The same commit built again (make-deb.sh starts from an empty folder each
# time, in the same place: the build's paths end up in the build id).
if [ -z "$once" ]; then
    echo "== second build"
    bash "$project_root/scripts/make-deb.sh"
    if ! cmp -s "$first_build" "$deb"; then
        fail "two builds of the same commit differ"
        (
            cd "$scratch"
            mkdir first second
            (cd first && ar x "$first_build" && tar xf data.tar.* && rm -f data.tar.*)
            (cd second && ar x "$deb" && tar xf data.tar.* && rm -f data.tar.*)
            diff -r first second
        ) >&2 || true
    fi
fi

echo "== version"
version="$(dpkg-deb --field "$deb" Version)"
this_commit="$(commit_version)"
previous_commit="$(commit_version HEAD~1)"
echo "this commit: $version; previous commit: ${previous_commit:-none}"
[ "$version" = "$this_commit" ] || fail "the package is version $version, the commit's is $this_commit"
# 1.0 is what every build was before versions grew; an installed one must
# be upgraded too.
for older in 1.0 $previous_commit; do
    dpkg --compare-versions "$version" gt "$older" || fail "version $version is not above $older"
done

root="$scratch/tree"
dpkg -x "$deb" "$root"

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
    usr/share/man/ru/man1/matematika.1.gz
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
    for key in 'GenericName' 'GenericName\[ru\]'; do
        grep -Eq "^$key=.+" "$desktop" || fail "the entry has no $key"
    done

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
    # Strict: every note fails but one. The metadata names its developer as
    # AppStream 1.0 (Debian 13) asks, in a tag that AppStream 0.16 (Debian 12)
    # notes as unknown; the tag it knew is deprecated in 1.0.
    appstream_clean() {
        local report status=0
        report="$(appstreamcli "$@" --no-net 2>&1)" || status=$?
        printf '%s\n' "$report"
        [ "$status" -eq 0 ] || return 1
        ! grep -E '^ *[EWIP]: ' <<<"$report" | grep -vE ': unknown-tag developer$' >/dev/null
    }
    echo "== appstreamcli validate"
    appstream_clean validate "$metainfo" || fail "appstreamcli validate"
    echo "== appstreamcli validate-tree"
    appstream_clean validate-tree "$root" || fail "appstreamcli validate-tree"
fi

echo "== package fields"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends
depends="$(dpkg-deb --field "$deb" Depends)"
for needed in fonts-liberation2 fonts-dejavu-core qt6-qpa-plugins libxcb1 libqt6widgets6 libc6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
# The build renders the pictures and the icon: the program draws no SVG.
if grep -Eq "(^|, )libqt6svg6( |,|$)" <<<"$depends"; then
    fail "Depends names libqt6svg6"
fi
[ "$(dpkg-deb --field "$deb" Section)" = education ] || fail "Section is not education"
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer"

echo "== lintian -I -E --pedantic"
if ! report="$(lintian --allow-root -I -E --pedantic "$deb" 2>&1)" || [ -n "$report" ]; then
    echo "$report"
    fail "lintian reports tags"
fi

# Both manual pages render without a warning from groff or man.
for page in man1/matematika.1.gz ru/man1/matematika.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man $page: $warnings"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures packaging check(s) failed" >&2
    exit 1
fi
echo "package checks passed: $(basename "$deb")"
