#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole suite there, but for the scripts' tests (label
# scripts), which run nothing built here. Any sanitizer report fails the
# stage, also one from a process whose exit status nobody looks at.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

install_packages "${build_packages[@]}" ccache
cd "$project_root"
mapfile -t cache < <(compiler_cache)
cmake --preset asan "${cache[@]}"
nice -n 10 cmake --build --preset asan --parallel "$(nproc)"

reports="$project_root/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Added after the preset's options. AddressSanitizer and LeakSanitizer write
# their reports to files; UndefinedBehaviorSanitizer's go to the output, so
# every line the tests print is kept and searched as well.
export ASAN_OPTIONS="log_path=$reports/asan"
log="$project_root/build-asan/ctest.log"
status=0
ctest --preset asan --parallel "$(nproc)" -V >"$log" 2>&1 || status=$?
grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|tests failed' "$log" || true

found=0
if compgen -G "$reports/*" >/dev/null; then
    for report in "$reports"/*; do
        echo "== $report" >&2
        cat "$report" >&2
    done
    found=1
fi
if grep -nE 'runtime error:|ERROR: (Address|Leak)Sanitizer|SUMMARY: [A-Za-z]+Sanitizer' "$log" >&2; then
    found=1
fi
if [ "$found" -ne 0 ]; then
    echo "Sanitizer reports found; the whole output is in $log" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    tail -n 100 "$log" >&2
    echo "The suite failed under the sanitizers; the whole output is in $log" >&2
fi
exit "$status"
