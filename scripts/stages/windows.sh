#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build, checked here with Wine: cross-builds the program and the
# test suites (scripts/make-windows.sh --tests), checks that the .exe is one
# window program importing only Windows' own libraries and carrying its icon,
# version and manifest, and runs the suites with ctest under Wine. The road
# through the real .exe is scripts/stages/windows-road.sh, under Wine 10.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/windows/setup.sh"

install_packages wine wine64 icoutils fonts-dejavu-core fonts-liberation2
bash "$project_root/scripts/make-windows.sh" --tests

build="$project_root/build-windows"
exe="$build/matematika.exe"
scratch="$(as_caller mktemp -d)"
trap 'as_caller env WINEPREFIX="$scratch/prefix" wineserver --kill >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

echo "== the program file"
headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" ||
    fail "matematika.exe is not a window program: Windows would open a console beside it"
# Windows' own libraries only: nothing that would have to lie beside the file.
system_dlls='^(advapi32|authz|comdlg32|d3d9|d3d11|d3d12|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+)\.dll$'
while read -r dll; do
    grep -Eqi "$system_dlls" <<<"$dll" || fail "matematika.exe needs $dll, which Windows does not have"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
size=$(stat -c %s "$exe")
echo "matematika.exe: $((size / 1024 / 1024)) MB, imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"

resources="$(wrestool -l "$exe" 2>&1 || true)"
# 14: the icon, 16: the version, 24: the manifest.
for kind in 14:icon 16:version 24:manifest; do
    grep -q -- "--type=${kind%%:*} " <<<"$resources" || fail "matematika.exe carries no ${kind#*:}"
done
as_caller wrestool -x -t14 -o "$scratch/icon.ico" "$exe" 2>/dev/null || true
if [ -s "$scratch/icon.ico" ]; then
    sides="$(icotool -l "$scratch/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')"
    [ "$sides" = "16 20 24 32 40 48 64 256 " ] || fail "the icon has the sides $sides"
fi
version="$(commit_version)"
# The version resource holds its texts in UTF-16.
strings -e l "$exe" | grep -qx "$version" || fail "no version $version in the version resource"
manifest="$(wrestool -x --raw -t24 "$exe" 2>/dev/null || true)"
grep -q 'PerMonitorV2' <<<"$manifest" || fail "the manifest declares no per-monitor DPI awareness"

echo "== the test suites under Wine"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
as_caller env WINEPREFIX="$WINEPREFIX" wine wineboot --init >/dev/null 2>&1
(cd "$build" && as_caller env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    ctest --output-on-failure --parallel "${MATEMATIKA_JOBS:-$(nproc)}") || fail "the test suites under Wine"
as_caller env WINEPREFIX="$WINEPREFIX" wineserver --kill >/dev/null 2>&1 || true

if [ "$failures" -ne 0 ]; then
    echo "$failures Windows check(s) failed" >&2
    exit 1
fi
echo "Windows checks passed: $exe"
