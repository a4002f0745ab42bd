#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cache folders of the two static Qts (the Windows program's and the
# one-file program's) are named by the whole source version apt offers,
# Debian's revision included, and change with our patches of Qt: apt-cache is
# a stub that offers the versions a case names, and the patches are a copy's.
# Nothing is fetched or built.
set -uo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/stubs"
# The stub answers showsrc with a stanza per version in $versions_file, in
# the order written, as apt lists a release's and its updates' sources.
versions_file="$work/versions"
# shellcheck disable=SC2016 # the stub expands these when it runs
printf '#!/bin/sh\n[ "$1" = showsrc ] || exit 1\nwhile read -r v; do printf "Package: %%s\\nVersion: %%s\\n\\n" "$2" "$v"; done <%q\n' \
    "$versions_file" >"$work/stubs/apt-cache"
chmod 755 "$work/stubs/apt-cache"

# A copy of the scripts, whose patches a case may change.
project="$work/project"
mkdir -p "$project/scripts" "$project/cmake"
cp -r "$source_root/scripts/setup.sh" "$source_root/scripts/windows" "$source_root/scripts/portable" \
    "$source_root/scripts/qt-patches" "$project/scripts/"
cp "$source_root/cmake/windows-toolchain.cmake" "$project/cmake/"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Both folders for the versions given, one per line: "windows portable".
keys() {
    printf '%s\n' "$@" >"$versions_file"
    PATH="$work/stubs:$PATH" XDG_CACHE_HOME="$work/cache" bash -c '
        project_root=$1
        source "$project_root/scripts/portable/toolchain.sh"
        printf "%s %s\n" "$(static_qt_dir)" "$(portable_toolchain_dir)"' keys "$project" </dev/null
}

base="$(keys 6.4.2+dfsg-10)"
read -r windows portable <<<"$base"
for folder in "$windows" "$portable"; do
    case "${folder##*/}" in
    qt-6.4.2+dfsg-10-* | portable-qt-6.4.2+dfsg-10-*) ;;
    *) fail "the folder $folder does not carry the source version 6.4.2+dfsg-10" ;;
    esac
done
[ "$(keys 6.4.2+dfsg-10)" = "$base" ] || fail "the same sources gave other folders"

# Each case: what apt offers, and what the folders must then be named for.
while IFS='|' read -r offered expected what; do
    read -r -a versions <<<"$offered"
    read -r windows portable <<<"$(keys "${versions[@]}")"
    [ "$windows $portable" != "$base" ] || fail "$what: the folders stayed $base"
    for folder in "$windows" "$portable"; do
        [[ "${folder##*/}" == *qt-"$expected"-* ]] || fail "$what: $folder is not named for $expected"
    done
done <<'EOF'
6.4.2+dfsg-11|6.4.2+dfsg-11|a new Debian revision
6.4.2+dfsg-10 6.4.2+dfsg-10+deb12u1|6.4.2+dfsg-10+deb12u1|a security update beside the release's source
6.4.2+dfsg-10+deb12u1 6.4.2+dfsg-10|6.4.2+dfsg-10+deb12u1|the newer source listed first
1:6.4.2+dfsg-10|1_6.4.2+dfsg-10|an epoch
EOF

# A changed patch, or one more in the series, builds both anew.
echo " " >>"$project/scripts/qt-patches/uia-provider-lifetime.patch"
patched="$(keys 6.4.2+dfsg-10)"
read -r windows portable <<<"$patched"
read -r old_windows old_portable <<<"$base"
[ "$windows" != "$old_windows" ] || fail "a changed patch kept the Windows Qt $windows"
[ "$portable" != "$old_portable" ] || fail "a changed patch kept the one-file toolchain $portable"
printf 'more.patch\n' >>"$project/scripts/qt-patches/series"
: >"$project/scripts/qt-patches/more.patch"
[ "$(keys 6.4.2+dfsg-10)" != "$patched" ] || fail "a patch added to the series kept the folders"

# No source at all is no folder, not one named for nothing.
: >"$versions_file"
if PATH="$work/stubs:$PATH" bash -c 'project_root=$1; source "$project_root/scripts/windows/setup.sh"
    static_qt_dir' keys "$project" >/dev/null 2>&1; then
    fail "with no source of qt6-base there was a folder"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the toolchains' folders follow the source versions and the patches"
