#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets into build-fuzz/, replays every kept input and
# then fuzzes both targets at once for a short while (20 seconds, or the
# number of seconds given as the first argument).
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

seconds="${1:-20}"
install_packages "${build_packages[@]}" clang libclang-rt-dev
cd "$project_root"
cmake --preset fuzz
cmake --build --preset fuzz --parallel "$(nproc)"
ctest --preset fuzz

artifacts="$project_root/build-fuzz/artifacts"
mkdir -p "$artifacts"
# The targets fuzz side by side, each on a core of its own.
targets=(fuzz_readnumber fuzz_formatnumber)
pids=()
for target in "${targets[@]}"; do
    # New corpus entries go to the first folder, kept out of the source tree.
    corpus="$project_root/build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target for $seconds s"
    "$project_root/build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$corpus" "$project_root/fuzz/regressions/$target" \
        2>"$project_root/build-fuzz/$target.log" &
    pids+=("$!")
done
status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    log="$project_root/build-fuzz/$target.log"
    if wait "${pids[$i]}"; then
        echo "== $target"
        grep -E '^stat::number_of_executed_units|^Done' "$log"
    else
        tail -n 60 "$log" >&2
        echo "$target failed; its input is in $artifacts" >&2
        status=1
    fi
done
exit "$status"
