#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and the benchmarks and prints what a pupil feels, each
# beside a bare Qt window in the same run: the time to the first mapped window
# and the peak memory over the first second, both measured from outside on an
# X server (and of the one-file Linux program too, where it is built), and the
# uncovering of the test page.
# Usage: bench/run.sh [pairs]   (15 alternating pairs unless told otherwise)
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"

pairs="${1:-15}"
(( pairs >= 15 )) || { echo "at least 15 pairs" >&2; exit 2; }

install_packages "${build_packages[@]}" ninja-build xvfb xauth xclip
build="$project_root/build-bench"
cmake -S "$project_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMATEMATIKA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
bin="$build/bench"

# Without a font cache every start would rebuild it and swamp the figures.
fc-cache >/dev/null 2>&1 || true

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display of our own: -displayfd picks a free number.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
xvfb_display=":$(head -n1 "$work/display")"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# The one-file Linux program of this very commit, where scripts/make-portable.sh
# has built it, starts in the same rounds.
version="$(cmake -DMATEMATIKA_COMMIT=HEAD -P "$project_root/cmake/version.cmake")"
portable="$project_root/build-portable/matematika-$version-linux-x86_64"
programs=(quiz bare)
declare -A started_as=([quiz]="$build/matematika" [bare]="$bin/bench_reference")
if [ -x "$portable" ]; then
    programs+=(portable)
    started_as[portable]="$portable"
fi

echo "== Start-up on Xvfb: $pairs alternating rounds of ${programs[*]} (medians)"
for program in "${programs[@]}"; do
    : >"$work/$program"
    # One unmeasured start each, so that all find the same warm caches.
    DISPLAY="$xvfb_display" "$bin/bench_mapped" "${started_as[$program]}" >/dev/null
done
for _ in $(seq "$pairs"); do
    for program in "${programs[@]}"; do
        DISPLAY="$xvfb_display" "$bin/bench_mapped" "${started_as[$program]}" >>"$work/$program"
    done
done
declare -A took peak
for program in "${programs[@]}"; do
    took[$program]=$(cut -d' ' -f1 "$work/$program" | median)
    peak[$program]=$(cut -d' ' -f2 "$work/$program" | median)
done
row() { # label, quiz, bare, ratio
    printf '%-38s %10s %10s %8s\n' "$@"
}
row "" quiz bare ratio
row "time to the first mapped window, ms" "${took[quiz]}" "${took[bare]}" \
    "$(ratio "${took[quiz]}" "${took[bare]}")"
row "peak memory over 1 s, KiB" "${peak[quiz]}" "${peak[bare]}" \
    "$(ratio "${peak[quiz]}" "${peak[bare]}")"
echo "targets: time <= 1.15, memory <= 1.10"
if [ -x "$portable" ]; then
    echo
    row "the one-file program" portable bare ratio
    row "time to the first mapped window, ms" "${took[portable]}" "${took[bare]}" \
        "$(ratio "${took[portable]}" "${took[bare]}")"
    row "peak memory over 1 s, KiB" "${peak[portable]}" "${peak[bare]}" \
        "$(ratio "${peak[portable]}" "${peak[bare]}")"
    echo "goals: time <= 0.80, memory <= 0.70; beside the program built here:" \
        "$(ratio "${took[portable]}" "${took[quiz]}") and $(ratio "${peak[portable]}" "${peak[quiz]}")"
else
    echo "(no one-file program of this commit in build-portable/: scripts/make-portable.sh builds it)"
fi

echo
echo "== The uncovering: Enter on «Вперед!!!» until the test page's first frame, beside"
echo "   the bare window swapping one blank page for another ($pairs alternating pairs, medians)"
uncover() {
    local platform=$1
    shift
    DISPLAY="$xvfb_display" QT_QPA_PLATFORM=$platform "$@" 2>/dev/null | awk '/^uncovered/ { print $2 }'
}
printf '%-10s %10s %10s\n' platform "quiz ms" "bare ms"
for platform in xcb offscreen; do
    : >"$work/uq"; : >"$work/ur"
    uncover "$platform" "$bin/bench_uncover" >/dev/null
    uncover "$platform" "$bin/bench_reference" uncover >/dev/null
    for _ in $(seq "$pairs"); do
        uncover "$platform" "$bin/bench_uncover" >>"$work/uq"
        uncover "$platform" "$bin/bench_reference" uncover >>"$work/ur"
    done
    label=$platform; [ "$platform" = xcb ] && label=Xvfb
    printf '%-10s %10s %10s\n' "$label" "$(median <"$work/uq")" "$(median <"$work/ur")"
done
echo "target: within one frame (16 ms)"

echo
echo "== The check (offscreen, ms, medians over $pairs fresh windows; the same text in"
echo "   every answer field and the name field)"
printf '%10s %12s %16s %14s\n' length handler "handler+repaint" "ms per MiB"
for length in 0 1024 65536 1048576; do
    windows=$pairs
    (( length >= 1048576 )) && windows=5
    QT_QPA_PLATFORM=offscreen "$bin/bench_check" "$length" "$windows" 2>/dev/null >"$work/check"
    h=$(cut -d' ' -f1 "$work/check" | median)
    s=$(cut -d' ' -f2 "$work/check" | median)
    per=-
    (( length > 0 )) && per=$(awk -v s="$s" -v n="$length" 'BEGIN { printf "%.1f", s * 1048576 / n }')
    printf '%10s %12s %16s %14s\n' "$length" "$h" "$s" "$per"
done
echo "targets: ms per MiB does not grow with the length; the empty check within a frame (16.7 ms)"

echo
"$project_root/bench/paste.sh" "$bin" "$xvfb_display"
