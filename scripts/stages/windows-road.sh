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
#
#     scripts/stages/windows-road.sh [--stress-runs N] [--build DIR] [--road NAME]
#                                    [ROAD OPTIONS]
#
# --stress-runs N runs only the road's stress case, N times from a fresh
# start each (tests/windows/stress.sh, by hand), and counts the runs in which
# the program died; --build takes the programs from another build folder
# than build-windows, --road names the folder of the pictures and logs in it
# (road), so that several can run side by side; ROAD OPTIONS go to
# uia_road.py (--heap, --load, ...).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

stress_runs=""
build="$project_root/build-windows"
road_name=road
road_options=()
while [ $# -gt 0 ]; do
    case "$1" in
    --stress-runs)
        stress_runs=$2
        shift 2
        ;;
    --build)
        build="$(cd "$2" && pwd)"
        shift 2
        ;;
    --road)
        road_name=$2
        shift 2
        ;;
    *)
        road_options+=("$1")
        shift
        ;;
    esac
done

release=trixie
need_root "$release" "the road under Wine 10"
started=$SECONDS

# The road compares the screen with the backdrop as the .exe carries it,
# which the build with the tests draws for this machine too.
if [ ! -f "$build/matematika.exe" ] || [ ! -f "$build/debug/matematika.exe" ] ||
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
install -D -m 755 "$build/debug/matematika.exe" "$root$work/debug/matematika.exe"
install -D -m 644 -t "$root$work/road-backdrop" "$build"/host/tests/windows/road-backdrop/*.png
# The road's pictures, logs and prefix stay here when the root goes.
road="$project_root/build-windows/$road_name"
rm -rf "$road"
as_caller mkdir -p "$road"
bind_into_root "$road" "$work/road"

load=()
[[ " ${road_options[*]} " == *" --load "* ]] && load=(stress-ng)
echo "== Wine 10 and MinGW-w64 in the root"
inside bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends wine wine64 g++-mingw-w64-x86-64-win32 xvfb x11-xkb-utils xdotool \
    python3 python3-pil "$@" >/dev/null' packages "${load[@]}"
inside x86_64-w64-mingw32-g++ -std=c++20 -O1 -Wall -Wextra -Werror -municode -static \
    -o "$work/uia_client.exe" "$work/tests/windows/uia/uia_client.cpp" -lole32 -loleaut32 -luuid

road() {
    inside env PYTHONPATH="$work/tests" PYTHONUNBUFFERED=1 \
        python3 "$work/tests/windows/uia/uia_road.py" --program "$work/matematika.exe" \
        --debug-program "$work/debug/matematika.exe" --client "$work/uia_client.exe" \
        --backdrop "$work/road-backdrop" --work "$work/road" "$@"
}

echo "== $(inside wine --version 2>/dev/null) runs matematika.exe, read through UI Automation"
status=0
if [ -n "$stress_runs" ]; then
    deaths=0 failures=0
    for run in $(seq "$stress_runs"); do
        run_started=$SECONDS
        output="$road/stress-$run.out"
        code=0
        road --only stress "${road_options[@]}" >"$output" 2>&1 || code=$?
        if grep -Eq "^FAIL stress: the program [a-z ]*\(pid [0-9]+\) " "$output"; then
            deaths=$((deaths + 1))
            verdict="the program died"
        elif [ "$code" -ne 0 ]; then
            failures=$((failures + 1))
            verdict="failed"
        else
            verdict="passed"
        fi
        cp "$road/stress.log" "$road/stress-$run.log" 2>/dev/null || true
        echo "stress run $run: $verdict ($((SECONDS - run_started)) s; $output)"
        [ "$verdict" = passed ] || grep -A80 "^FAIL" "$output" | head -100
    done
    echo "== stress: $stress_runs runs, $deaths with the program dead, $failures failed otherwise"
    [ $((deaths + failures)) -eq 0 ] || status=1
else
    road "${road_options[@]}" || status=$?
fi
chown -R --reference="$project_root" "$road"
echo "== the road under Wine 10 took $((SECONDS - started)) s"
[ "$status" -eq 0 ] || echo "The road's pictures and logs are in $road" >&2
exit "$status"
