#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# By hand, not a stage: the road's stress case under Wine 10, RUNS times in
# all (50 unless given), each from a fresh start of the program, with Wine's
# heap checking and stress-ng on the cores it is given, in LANES roots side
# by side (2 unless given), counting the runs in which the program died.
# Each lane's outputs and the program's logs (the backtrace of a fault among
# them) stay in build-windows/stress-<lane>/. Needs the .exe and its twin
# with symbols that scripts/stages/windows.sh builds; the options after the
# counts go to scripts/stages/windows-road.sh (--build DIR measures another
# build's programs). Run it on spare cores:
#
#     taskset -c 6-11 tests/windows/stress.sh [RUNS [LANES]] [OPTIONS]
set -uo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs=50
lanes=2
[[ ${1:-} =~ ^[0-9]+$ ]] && runs=$1 && shift
[[ ${1:-} =~ ^[0-9]+$ ]] && lanes=$1 && shift

started=$SECONDS
pids=()
for lane in $(seq "$lanes"); do
    # The runs shared out, the first lanes taking what is left over.
    share=$((runs / lanes + (lane <= runs % lanes ? 1 : 0)))
    [ "$share" -gt 0 ] || continue
    bash "$project_root/scripts/stages/windows-road.sh" --stress-runs "$share" \
        --road "stress-$lane" --heap --load "$@" >"$project_root/build-windows/stress-$lane.out" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

deaths=0 failures=0 done_runs=0
for lane in $(seq "$lanes"); do
    out="$project_root/build-windows/stress-$lane.out"
    [ -f "$out" ] || continue
    grep -E "^stress run [0-9]+: " "$out" | sed "s/^/lane $lane: /"
    summary="$(grep -E "^== stress: " "$out" || true)"
    if [ -z "$summary" ]; then
        echo "lane $lane ended before its runs: see $out" >&2
        failures=$((failures + 1))
        continue
    fi
    read -r lane_runs lane_deaths lane_failures < <(sed -E \
        's/^== stress: ([0-9]+) runs, ([0-9]+) with the program dead, ([0-9]+) failed otherwise$/\1 \2 \3/' \
        <<<"$summary")
    done_runs=$((done_runs + lane_runs))
    deaths=$((deaths + lane_deaths))
    failures=$((failures + lane_failures))
done
echo "stress: $done_runs runs in $((SECONDS - started)) s, the program died in $deaths," \
    "$failures failed otherwise"
[ $((deaths + failures)) -eq 0 ]
