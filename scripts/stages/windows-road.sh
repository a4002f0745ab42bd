#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as a screen reader on Windows reads it, through UI
# Automation: in a fresh Debian 13 root, whose Wine 10 answers a UIA client
# of another process (Debian 12's Wine 8 reads no further than the window)
# and whose MinGW-w64 has the UIA client's headers. The .exe is the one
# scripts/make-windows.sh built here; the root builds only the small client
# (tests/windows/uia/uia_client.cpp), and tests/windows/uia/uia_road.py walks
# the pupil's keyboard road with it: the tree of each page, the focus names
# and the one notification of the result.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

release=trixie
need_root "$release" "UI Automation"
started=$SECONDS

# The build folder keeps whether it holds the test suites too; the .exe is
# brought up to date without changing that.
build="$project_root/build-windows"
tests=()
if grep -qx 'BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    tests=(--tests)
fi
bash "$project_root/scripts/make-windows.sh" "${tests[@]}" >/dev/null

make_root "$release" windows-uia
# The files the road needs, where the root keeps its logs on failure.
work=/src/matematika
for path in tests/desktop/checks.py tests/desktop/road.py tests/desktop/session.py \
    tests/windows/uia/uia_client.cpp tests/windows/uia/uia_road.py; do
    install -D -m 644 "$project_root/$path" "$root$work/$path"
done
install -m 755 "$build/matematika.exe" "$root$work/matematika.exe"

echo "== Wine 10 and MinGW-w64 in the root"
inside bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends wine wine64 g++-mingw-w64-x86-64-win32 xvfb xdotool python3 >/dev/null'
inside x86_64-w64-mingw32-g++ -std=c++20 -O1 -Wall -Wextra -Werror -municode -static \
    -o "$work/uia_client.exe" "$work/tests/windows/uia/uia_client.cpp" -lole32 -loleaut32 -luuid

echo "== $(inside wine --version 2>/dev/null) reads matematika.exe through UI Automation"
inside python3 "$work/tests/windows/uia/uia_road.py" --program "$work/matematika.exe" \
    --client "$work/uia_client.exe" --work "$work/uia-road"
echo "== the UI Automation stage took $((SECONDS - started)) s"
