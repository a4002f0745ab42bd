#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows Installer package that scripts/make-windows.sh built here,
# proven under Wine 10 in a fresh Debian 13 root, on the road's own X server
# and prefix: its tables read with msitools, installed and removed silently
# as Group Policy does, upgraded from a package of the same file with a
# lower version, which is then refused over it, and the pupil's road walked
# from its Start menu shortcut (tests/windows/msi/msi_road.py). Its
# pictures and logs are left in build-windows/msi/.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

release=trixie
need_root "$release" "the Windows Installer package under Wine 10"
started=$SECONDS

build="$project_root/build-windows"
version="$(commit_version)"
msi="$build/matematika-$version.msi"
icon="$build/host/app/pictures/icon.ico"
for file in "$build/matematika.exe" "$msi" "$icon"; do
    if [ ! -f "$file" ]; then
        echo "No $file: scripts/stages/windows.sh builds it" >&2
        exit 1
    fi
done

# The version before, to upgrade from: the same file, packed by the same
# command.
if [ "${version##*.}" -lt 1 ]; then
    echo "Version $version has none below it: the stage needs the clone's history" >&2
    exit 1
fi
previous_version="${version%.*}.$((${version##*.} - 1))"
scratch="$(as_caller mktemp -d)"
previous="$scratch/matematika-$previous_version.msi"
bash "$project_root/scripts/windows/make-msi.sh" "$build/matematika.exe" "$icon" \
    "$previous_version" "$previous" >/dev/null

make_root "$release" windows-msi
# remove_root ends the stage with the status it finds.
trap 'status=$?; rm -rf "$scratch"; (exit "$status"); remove_root' EXIT
work=/src/matematika
for path in tests/harness/*.py tests/windows/uia/uia_client.cpp tests/windows/uia/uia_road.py \
    tests/windows/msi/msi_probe.cpp tests/windows/msi/msi_road.py; do
    install -D -m 644 "$project_root/$path" "$root$work/$path"
done
install -m 755 "$build/matematika.exe" "$root$work/matematika.exe"
install -m 644 "$msi" "$previous" "$icon" "$root$work/"
# The road's pictures, logs and prefix stay here when the root goes.
road="$build/msi"
rm -rf "$road"
as_caller mkdir -p "$road"
bind_into_root "$road" "$work/road"

echo "== Wine 10, msitools and MinGW-w64 in the root"
inside bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends wine wine64 g++-mingw-w64-x86-64-win32 xvfb x11-xkb-utils xdotool \
    python3 python3-pil msitools >/dev/null'
inside x86_64-w64-mingw32-g++ -std=c++20 -O1 -Wall -Wextra -Werror -municode -static \
    -o "$work/uia_client.exe" "$work/tests/windows/uia/uia_client.cpp" -lole32 -loleaut32 -luuid
inside x86_64-w64-mingw32-g++ -std=c++20 -O1 -Wall -Wextra -Werror -municode -static \
    -o "$work/msi_probe.exe" "$work/tests/windows/msi/msi_probe.cpp" -lole32 -luuid

echo "== $(inside wine --version 2>/dev/null) installs matematika-$version.msi"
status=0
inside env PYTHONPATH="$work/tests:$work/tests/windows/uia" PYTHONUNBUFFERED=1 \
    python3 "$work/tests/windows/msi/msi_road.py" \
    --msi "$work/matematika-$version.msi" --version "$version" \
    --previous "$work/matematika-$previous_version.msi" --previous-version "$previous_version" \
    --program "$work/matematika.exe" --icon "$work/icon.ico" \
    --client "$work/uia_client.exe" --probe "$work/msi_probe.exe" --work "$work/road" || status=$?
chown -R --reference="$build" "$road"
echo "== the package under Wine 10 took $((SECONDS - started)) s"
[ "$status" -eq 0 ] || echo "The package's pictures and logs are in $road" >&2
exit "$status"
