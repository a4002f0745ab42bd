#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one-file Linux program, proven where it is meant to run: builds it
# (scripts/make-portable.sh), photographs the welcome page of this machine's
# own program as the reference, and proves the file in fresh minimal roots
# of Debian 11, 13 and unstable with no Qt installed (scripts/portable/prove.sh),
# side by side: Debian 11 without any font, Debian 13 with Orca as well.
#
#   scripts/portable-stage.sh [--if-possible]
#
# --if-possible: a root that cannot be made here is skipped in one line; CI
# runs the stage without it.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

if_possible=()
if [ "${1:-}" = --if-possible ]; then
    if_possible=(--if-possible)
    shift
fi
started=$SECONDS
need_root bullseye "the one-file Linux program" "${if_possible[*]}"
bash "$project_root/scripts/make-portable.sh"
version="$(as_caller cmake -DMATEMATIKA_COMMIT=HEAD -P "$project_root/cmake/version.cmake")"
build="$project_root/build-portable"
file="$build/matematika-$version-linux-x86_64"
echo "== the file was built in $((SECONDS - started)) s"

# The reference: this machine's own program, built as test.sh builds it.
install_packages xvfb openbox dbus at-spi2-core xdotool x11-utils x11-xserver-utils \
    python3-pyatspi python3-pil
ensure_locale ru_RU.UTF-8
build_preset werror >/dev/null
as_caller rm -rf "$build/reference"
as_caller /usr/bin/python3 "$project_root/tests/portable/pixels.py" \
    --program "$project_root/build-werror/matematika" --write "$build/reference"

# Each root in a process of its own, which removes it whatever ends it.
declare -A proofs=([bullseye]=--no-fonts [trixie]=--orca [sid]="")
declare -A pids
for release in "${!proofs[@]}"; do
    # shellcheck disable=SC2086 # each option is one word or none
    bash "$project_root/scripts/portable/prove.sh" "${if_possible[@]}" ${proofs[$release]} \
        "$release" "$file" "$build/reference" >"$build/prove-$release.log" 2>&1 &
    pids[$release]=$!
done
trap 'kill -TERM "${pids[@]}" 2>/dev/null; wait' EXIT INT TERM
failed=()
for release in bullseye trixie sid; do
    if wait "${pids[$release]}"; then
        tail -n 1 "$build/prove-$release.log"
    else
        failed+=("$release")
        echo "---- Debian $release ($build/prove-$release.log):" >&2
        tail -n 40 "$build/prove-$release.log" >&2
    fi
done
trap - EXIT INT TERM
if [ ${#failed[@]} -ne 0 ]; then
    echo "The one-file program failed on Debian ${failed[*]}" >&2
    exit 1
fi
echo "The one-file program passed in $((SECONDS - started)) s: $file"
