#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks and prints the quiz's figures beside a bare Qt window.
# Usage: bench/run.sh [pairs]   (15 alternating pairs unless told otherwise)
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"

pairs="${1:-15}"
(( pairs >= 15 )) || { echo "at least 15 pairs" >&2; exit 2; }
callgrind_pairs=5

install_packages "${build_packages[@]}" ninja-build valgrind xvfb xauth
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

# Runs one first-frame program on a platform; appends "ms kib" to a file.
launch() {
    local platform=$1 program=$2 out=$3
    if [ "$platform" = xcb ]; then
        DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb "$bin/bench_launch" "$bin/$program" 2>/dev/null >>"$out"
    else
        QT_QPA_PLATFORM=offscreen "$bin/bench_launch" "$bin/$program" 2>/dev/null >>"$out"
    fi
}

# Instructions to the first frame: the part callgrind dumps when the frame
# is reported.
instructions() {
    local platform=$1 program=$2 out="$work/cg.$RANDOM"
    DISPLAY="$xvfb_display" QT_QPA_PLATFORM=$platform valgrind --tool=callgrind \
        --callgrind-out-file="$out" "$bin/$program" >/dev/null 2>&1
    awk '/^summary:/ { print $2 }' "$out.1"
    rm -f "$out" "$out".*
}

echo "== Start-up: $pairs alternating pairs, quiz then reference"
printf '%-10s %12s %12s %8s   %12s %12s %8s\n' platform "quiz ms" "bare ms" ratio "quiz KiB" "bare KiB" ratio
for platform in xcb offscreen; do
    for program in bench_quiz bench_reference; do : >"$work/$platform.$program"; done
    # One unmeasured start each, so that both find the same warm caches.
    launch "$platform" bench_quiz /dev/null
    launch "$platform" bench_reference /dev/null
    for _ in $(seq "$pairs"); do
        launch "$platform" bench_quiz "$work/$platform.bench_quiz"
        launch "$platform" bench_reference "$work/$platform.bench_reference"
    done
    qt=$(cut -d' ' -f1 "$work/$platform.bench_quiz" | median)
    rt=$(cut -d' ' -f1 "$work/$platform.bench_reference" | median)
    qm=$(cut -d' ' -f2 "$work/$platform.bench_quiz" | median)
    rm=$(cut -d' ' -f2 "$work/$platform.bench_reference" | median)
    label=$platform; [ "$platform" = xcb ] && label=Xvfb
    printf '%-10s %12s %12s %8s   %12s %12s %8s\n' "$label" "$qt" "$rt" "$(ratio "$qt" "$rt")" \
        "$qm" "$rm" "$(ratio "$qm" "$rm")"
done
echo "targets: time <= 1.1, memory <= 1.1"

echo
echo "== Instructions to the first frame (callgrind, $callgrind_pairs pairs, medians)"
printf '%-10s %14s %14s %8s\n' platform quiz bare ratio
for platform in xcb offscreen; do
    : >"$work/iq"; : >"$work/ir"
    for _ in $(seq "$callgrind_pairs"); do
        instructions "$platform" bench_quiz >>"$work/iq"
        instructions "$platform" bench_reference >>"$work/ir"
    done
    iq=$(median <"$work/iq"); ir=$(median <"$work/ir")
    label=$platform; [ "$platform" = xcb ] && label=Xvfb
    printf '%-10s %14s %14s %8s\n' "$label" "$iq" "$ir" "$(ratio "$iq" "$ir")"
done
echo "target: ratio <= 1.45"

echo
echo "== The uncovering: Enter on «Вперед!!!» until the test page's first frame, beside"
echo "   the bare window swapping one blank page for another ($pairs alternating pairs for"
echo "   ms, medians; callgrind, $callgrind_pairs pairs, for instructions)"
printf '%-10s %10s %10s %9s   %12s %12s %8s\n' platform "quiz ms" "bare ms" ratio quiz bare ratio
uncover() {
    local platform=$1
    shift
    DISPLAY="$xvfb_display" QT_QPA_PLATFORM=$platform "$@" 2>/dev/null | awk '/^uncovered/ { print $2 }'
}
uncover_instructions() {
    local platform=$1 out="$work/cgu.$RANDOM"
    shift
    DISPLAY="$xvfb_display" QT_QPA_PLATFORM=$platform valgrind --tool=callgrind \
        --collect-atstart=no --callgrind-out-file="$out" "$@" >/dev/null 2>&1
    awk '/^summary:/ { print $2 }' "$out"
    rm -f "$out" "$out".*
}
for platform in xcb offscreen; do
    : >"$work/uq"; : >"$work/ur"; : >"$work/uiq"; : >"$work/uir"
    uncover "$platform" "$bin/bench_uncover" >/dev/null
    uncover "$platform" "$bin/bench_reference" uncover >/dev/null
    for _ in $(seq "$pairs"); do
        uncover "$platform" "$bin/bench_uncover" >>"$work/uq"
        uncover "$platform" "$bin/bench_reference" uncover >>"$work/ur"
    done
    for _ in $(seq "$callgrind_pairs"); do
        uncover_instructions "$platform" "$bin/bench_uncover" >>"$work/uiq"
        uncover_instructions "$platform" "$bin/bench_reference" uncover >>"$work/uir"
    done
    uq=$(median <"$work/uq"); ur=$(median <"$work/ur")
    uiq=$(median <"$work/uiq"); uir=$(median <"$work/uir")
    label=$platform; [ "$platform" = xcb ] && label=Xvfb
    printf '%-10s %10s %10s %9s   %12s %12s %8s\n' "$label" "$uq" "$ur" "$(ratio "$uq" "$ur")" \
        "$uiq" "$uir" "$(ratio "$uiq" "$uir")"
done
echo "no target: the bare swap is the toolkit's least; the quiz paints about eighty controls"

echo
echo "== One full-window repaint (callgrind, offscreen, instructions per repaint over 200)"
printf '%-6s %-8s %14s %14s %10s\n' scale page "with pictures" without "pictures"
for scale in 1 2; do
    for page in welcome test; do
        counts=()
        for variant in pictures nopictures; do
            out="$work/rp.$RANDOM"
            QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind \
                --collect-atstart=no --callgrind-out-file="$out" \
                "$bin/bench_repaint" "$page" "$variant" >/dev/null 2>&1
            counts+=("$(awk '/^summary:/ { print int($2 / 200) }' "$out")")
            rm -f "$out" "$out".*
        done
        share=$(awk -v a="${counts[0]}" -v b="${counts[1]}" 'BEGIN { printf "%.1f%%", 100 * (a - b) / a }')
        printf '%-6s %-8s %14s %14s %10s\n' "$scale" "$page" "${counts[0]}" "${counts[1]}" "$share"
    done
done
echo "target: pictures <= 30% of a repaint"

echo
echo "== The check (offscreen, ms, medians over $pairs fresh windows; the same text in"
echo "   every answer field and the name field)"
printf '%10s %12s %16s %14s\n' length handler "handler+repaint" "ms per MiB"
for length in 0 1024 65536 1048576; do
    windows=$pairs
    (( length >= 1048576 )) && windows=5
    QT_QPA_PLATFORM=offscreen "$bin/bench_check" "$length" "$windows" 2>/dev/null | grep -v first-frame >"$work/check"
    h=$(cut -d' ' -f1 "$work/check" | median)
    s=$(cut -d' ' -f2 "$work/check" | median)
    per=-
    (( length > 0 )) && per=$(awk -v s="$s" -v n="$length" 'BEGIN { printf "%.1f", s * 1048576 / n }')
    printf '%10s %12s %16s %14s\n' "$length" "$h" "$s" "$per"
done
echo "targets: ms per MiB does not grow with the length; the empty check within a frame (16.7 ms)"

echo
"$project_root/bench/paste.sh" "$bin" "$xvfb_display"
