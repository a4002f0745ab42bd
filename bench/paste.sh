#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pastes texts of growing length into the name field and an answer field, on
# the offscreen platform and on an X server whose clipboard another program
# holds, and prints medians of what it cost. Run by bench/run.sh.
# Usage: bench/paste.sh BENCH_BIN_DIR X_DISPLAY [runs]
set -euo pipefail
bin=$1 display=$2 runs=${3:-3}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The text bench_paste would make for itself, for the clipboard's owner.
text_file() {
    local field=$1 length=$2 pattern
    if [ "$field" = name ]; then pattern='Петя Иванов '; else pattern='1,12 '; fi
    python3 -c 'import sys; p, n = sys.argv[1], int(sys.argv[2]); sys.stdout.write((p * (n // len(p) + 1))[:n])' \
        "$pattern" "$length" >"$work/text"
}

# One cell: medians over fresh processes of every column bench_paste prints.
cell() {
    local platform=$1 field=$2 length=$3 bound=${4:-}
    : >"$work/runs"
    for _ in $(seq "$runs"); do
        if [ "$platform" = xcb ]; then
            xclip -display "$display" -selection clipboard -i "$work/text"
            DISPLAY="$display" QT_QPA_PLATFORM=xcb "$bin/bench_paste" "$field" "$length" external $bound \
                2>/dev/null >>"$work/runs"
        else
            QT_QPA_PLATFORM=offscreen "$bin/bench_paste" "$field" "$length" self $bound \
                2>/dev/null >>"$work/runs"
        fi
    done
    local columns=() c
    for c in 1 2 3 4 5 6 7; do columns+=("$(cut -d' ' -f$c "$work/runs" | median)"); done
    printf '%-9s %-6s %9s %9s %8s %10s %10s %9s %8s %9s\n' "$platform" "$field" "$length" \
        "${columns[@]}"
}

header() {
    printf '%-9s %-6s %9s %9s %8s %10s %10s %9s %8s %9s\n' platform field length "paste ms" held \
        "peak KiB" "rss KiB" "blink ms" "idle %" "check ms"
}

echo "== Pasting with Ctrl+V into one field of a fresh window (medians of $runs runs;"
echo "   xcb: Xvfb, the clipboard held by xclip, its transfer included)"
header
for platform in offscreen xcb; do
    for field in name answer; do
        for length in 0 1024 65536 1048576 10485760; do
            [ "$platform" = xcb ] && text_file "$field" "$length"
            cell "$platform" "$field" "$length"
        done
    done
done
echo "targets: paste ms < 500, peak KiB < 51200, idle % near 0; the check linear"

echo
echo "== The field's bound weighed: 1 MiB pasted into an answer field, offscreen"
header | sed 's/^platform /bound    /'
for bound in 1024 4096 8192 16384 32767 2147483647; do
    cell offscreen answer 1048576 "$bound" | sed "s/^offscreen/$(printf '%-9s' "$bound")/"
done
