#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks every tracked C++ source against .clang-format, builds build-werror/
# (every warning an error; test.sh has built it already) and runs clang-tidy
# with .clang-tidy over the sources, from that build's compile commands.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

install_packages "${build_packages[@]}" git clang-format clang-tidy
cd "$project_root"
mapfile -t sources < <(as_caller git ls-files '*.cpp' '*.h')
if [ ${#sources[@]} -eq 0 ]; then
    echo "git lists no C++ sources: the checks need a git checkout" >&2
    exit 1
fi
failed=0

unformatted=()
for source in "${sources[@]}"; do
    clang-format --dry-run -Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done
if [ ${#unformatted[@]} -eq 0 ]; then
    echo "clang-format: all ${#sources[@]} sources match .clang-format"
else
    echo "clang-format: these sources differ from .clang-format:" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    echo "Format them with: clang-format -i ${unformatted[*]}" >&2
    failed=1
fi

build_werror
build="$project_root/build-werror"
logs="$build/clang-tidy"
as_caller rm -rf "$logs"
as_caller mkdir -p "$logs"

# clang-tidy's verdict on a source follows from the source, the headers it
# can include, the compile commands, the checks, the tools and the
# development packages. A source that passed with all of these as they are
# now passes again, so it is not analysed again: the cache holds one empty
# file per pass, named by the hash of all of it. Paths count relative to the clone,
# so that every fresh clone finds the passes of the last. Findings are never
# kept: a source that failed is analysed every time.
passes="$(getent passwd "$(caller_name)" | cut -d: -f6)/.cache/matematika/clang-tidy"
as_caller mkdir -p "$passes"
common="$( {
    clang-tidy --version
    # Headers come from the development packages; the rest of the system
    # (fonts, the desktop the suite installs) does not change a verdict.
    dpkg-query -W -f '${Package} ${Version} ${Architecture}\n' |
        grep -E '^([^ ]+-dev|clang[^ ]*|g\+\+[^ ]*|gcc[^ ]*|cpp[^ ]*|libstdc\+\+[^ ]*) '
    as_caller git ls-files -z '*.h' .clang-tidy | as_caller xargs -0 sha256sum
    sed "s|$project_root|.|g" "$build/compile_commands.json"
} | sha256sum | cut -d' ' -f1)"
# The Windows glue and its test have no compile commands here: only the
# Windows build compiles them, with every warning an error
# (scripts/stages/windows.sh); nor have the UI Automation client and the
# installer's probe, which the Debian 13 root compiles so
# (scripts/stages/windows-road.sh, windows-msi.sh).
mapfile -t checked < <(as_caller git ls-files '*.cpp' ':!:app/startup/windows/*' \
    ':!:tests/tst_windows.cpp' ':!:tests/windows/uia/*' ':!:tests/windows/msi/*')
to_analyse=()
declare -A key_of
for source in "${checked[@]}"; do
    key="$(printf '%s %s\n' "$common" "$source" | cat - "$source" | sha256sum | cut -d' ' -f1)"
    key_of[$source]=$key
    [ -e "$passes/$key" ] || to_analyse+=("$source")
done
echo "clang-tidy: ${#to_analyse[@]} of ${#checked[@]} sources to analyse; the others passed as they are"
# One log a file; the sources that fail are listed in $logs/failed.
if [ ${#to_analyse[@]} -gt 0 ]; then
    printf '%s\0' "${to_analyse[@]}" | as_caller nice -n 10 xargs -0 -P "$(nproc)" -I{} sh -c \
        'clang-tidy -p "$1" --quiet "$2" >"$3/$(printf %s "$2" | tr / _).log" 2>&1 ||
            printf "%s\n" "$2" >>"$3/failed"' sh "$build" {} "$logs"
fi
# Every pass is touched, so that those not met for a month, which belong to
# sources long changed, can go.
for source in "${checked[@]}"; do
    grep -qxF "$source" "$logs/failed" 2>/dev/null || printf '%s\0' "$passes/${key_of[$source]}"
done | as_caller xargs -0 -r touch
find "$passes" -type f -mtime +30 -delete 2>/dev/null || true
if [ -e "$logs/failed" ]; then
    # A finding in a header shows in every source that includes it: once here.
    grep -hE '(error|warning): ' "$logs"/*.log | sort -u >&2 || true
    echo "clang-tidy: findings in $(sort "$logs/failed" | tr '\n' ' '); the whole output is in $logs" >&2
    failed=1
else
    echo "clang-tidy: no findings"
fi
exit "$failed"
