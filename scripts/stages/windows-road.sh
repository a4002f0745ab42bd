#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The road of the Windows program: the .exe that scripts/make-windows.sh
# built here, in a fresh Debian 13 root, whose Wine 10 answers a UI
# Automation client of another process (Debian 12's Wine 8 reads no further
# than the window) and whose MinGW-w64 has that client's headers. The root
# builds only the small client (tests/windows/uia/uia_client.cpp), and
# tests/windows/uia/uia_road.py walks a pupil's keyboard road, the menu and the
# display scales with it, reading the tree of each page, the focus names,
# the one notification of the result, the screen, and the prefix before and
# after. Its pictures and logs are left in build-windows/road/.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

release=trixie
need_root "$release" "the road under Wine 10"
started=$SECONDS

# The road compares the screen with the backdrop as the .exe carries it,
# which the build with the tests draws for this machine too.
build="$project_root/build-windows"
if [ ! -f "$build/matematika.exe" ] ||
    ! compgen -G "$build/host/tests/windows/road-backdrop/*.png" >/dev/null; then
    echo "No matematika.exe with its road's backdrops: scripts/stages/windows.sh builds them" >&2
    exit 1
fi

make_root "$release" windows-road
work=/src/matematika
for path in tests/harness/*.py tests/windows/uia/uia_client.cpp \
    tests/windows/uia/uia_road.py; do
    install -D -m 644 "$project_root/$path" "$root$work/$path"
done
install -m 755 "$build/matematika.exe" "$root$work/matematika.exe"
install -D -m 644 -t "$root$work/road-backdrop" "$build"/host/tests/windows/road-backdrop/*.png
# The road's pictures, logs and prefix stay here when the root goes.
road="$build/road"
rm -rf "$road"
as_caller mkdir -p "$road"
bind_into_root "$road" "$work/road"

echo "== Wine 10 and MinGW-w64 in the root"
inside bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends wine wine64 g++-mingw-w64-x86-64-win32 xvfb x11-xkb-utils xdotool \
    python3 python3-pil >/dev/null'
inside x86_64-w64-mingw32-g++ -std=c++20 -O1 -Wall -Wextra -Werror -municode -static \
    -o "$work/uia_client.exe" "$work/tests/windows/uia/uia_client.cpp" -lole32 -loleaut32 -luuid

echo "== $(inside wine --version 2>/dev/null) runs matematika.exe, read through UI Automation"
status=0
inside env PYTHONPATH="$work/tests" PYTHONUNBUFFERED=1 \
    python3 "$work/tests/windows/uia/uia_road.py" --program "$work/matematika.exe" \
    --client "$work/uia_client.exe" --backdrop "$work/road-backdrop" --work "$work/road" || status=$?
chown -R --reference="$build" "$road"
echo "== the road under Wine 10 took $((SECONDS - started)) s"
[ "$status" -eq 0 ] || echo "The road's pictures and logs are in $road" >&2
exit "$status"
