#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A run that is stopped leaves nothing mounted and no folder behind, however
# it is stopped. The runner (test.sh) and scripts/roots.sh are the project's
# own, copied beside a table of stub stages in a root; only what makes and
# fills a root is stubbed: mmdebstrap copies a shell and sleep into a base,
# and the mirror is a folder. Each case starts a run, waits until each of its
# stages has a process inside its root (and one that left the stage's
# process group, as a daemon does), stops it, and then finds no mount below
# the runs' folder in /proc/self/mountinfo, no folder there and no process of
# the run left. Needs root (it mounts); skipped (77) where it cannot mount.
set -uo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "Making a root needs root: skipped"
    exit 77
fi
work="$(mktemp -d)"
# Of its own, so that the overlays work wherever the suite runs: in the
# Debian 13 root, / is an overlay, which cannot hold another's upper folder.
if ! mount -t tmpfs -o mode=755 matematika-stopped-run "$work"; then
    rmdir "$work"
    echo "Cannot mount here: skipped"
    exit 77
fi
runs="$work/tmp"
project="$work/project"

# What these runs may have left when the code under test fails: their
# processes (their scripts and roots lie in $work) and their mounts.
leftovers() {
    local pid words
    {
        find /proc/[0-9]*/root -maxdepth 0 -lname "$work/*" 2>/dev/null | cut -d / -f 3
        for pid in /proc/[0-9]*; do
            mapfile -d '' words 2>/dev/null <"$pid/cmdline" || continue
            [[ "${words[*]}" == *"$project/"* ]] && printf '%s\n' "${pid#/proc/}"
        done
    } | grep -vx -e "$$" -e "$BASHPID" | sort -u
}
cleanup() {
    local pid
    for pid in $(leftovers); do
        kill -KILL "$pid" 2>/dev/null
    done
    umount -R "$work" 2>/dev/null || umount -R -l "$work"
    rmdir "$work"
}
trap cleanup EXIT

failures=0
out=""
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$project/scripts/stages" "$runs" "$work/stubs" "$work/mirror/dists/stub"
cp "$source_root/test.sh" "$project/"
cp "$source_root/scripts/setup.sh" "$source_root/scripts/roots.sh" "$project/scripts/"
: >"$work/mirror/dists/stub/Release"
cat >"$project/scripts/stages.txt" <<'EOF'
# name | where | after | run              | 2 cores | proves
one    | stub  |       | stub.sh stub sleep | 0 min | a process inside its root until it is stopped
two    | stub  |       | stub.sh stub sleep | 0 min | the same beside it
fails  | stub  |       | stub.sh stub fail  | 0 min | a failure, with a daemon left inside
nested | stub  |       | stub.sh stub nested | 0 min | a root made by a script the stage runs
EOF
# A stage in a root, as scripts/stages/ has them: a process that stays in
# the stage's process group and a daemon that leaves it (setsid), and a clone
# with a log, which the root's removal copies out and names; or a script that
# runs another one making the root, as portable.sh runs make-portable.sh.
cat >"$project/scripts/stages/stub.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
if [ "$2" = nested ]; then
    bash "${BASH_SOURCE[0]}" "$1" sleep
    exit
fi
make_root "$1" "stop-$2"
mkdir -p "$root/src/matematika"
echo "what a test wrote" >"$root/src/matematika/stub.log"
case "$2" in
sleep) inside sh -c 'setsid sleep 600 & exec sleep 600' ;;
fail) inside sh -c 'setsid sleep 600 & sleep 0.2; exit 3' ;;
esac
EOF
# Every package is installed; a base is a shell and the tools the stages
# run, with their libraries.
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/stubs/dpkg-query"
cat >"$work/stubs/mmdebstrap" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
names=()
for argument; do
    case "$argument" in -*) ;; *) names+=("$argument") ;; esac
done
dir=${names[1]}
mkdir -p "$dir"/{bin,usr/bin,usr/sbin,etc/dpkg/dpkg.cfg.d,proc,sys,dev,tmp,root}
for tool in sh env sleep setsid cat; do
    program="$(command -v "$tool")"
    cp -L "$program" "$dir/usr/bin/$tool"
    for library in $(ldd "$program" | grep -o '/[^ ]*'); do
        mkdir -p "$dir$(dirname "$library")"
        cp -L "$library" "$dir$library"
    done
done
cp "$dir/usr/bin/sh" "$dir/bin/sh"
printf '#!/bin/sh\ncat >/dev/null\n' >"$dir/usr/bin/debconf-set-selections"
chmod +x "$dir/usr/bin/debconf-set-selections"
EOF
chmod +x "$work/stubs/"*

# How many stages have two `sleep` processes inside their roots.
stages_inside() {
    local process target name
    local -A sleeping=()
    while read -r process target; do
        read -r name 2>/dev/null <"$process/comm" && [ "$name" = sleep ] &&
            sleeping[$target]=$((${sleeping[$target]:-0} + 1))
    done < <(find /proc/[0-9]*/root -maxdepth 0 -lname "$runs/*/root" -printf '%h %l\n' 2>/dev/null)
    inside=0
    for target in "${!sleeping[@]}"; do
        [ "${sleeping[$target]}" -lt 2 ] || inside=$((inside + 1))
    done
}

# Mount points below the runs' folder, deepest first.
mounted() {
    awk -v runs="$runs/" 'index($5, runs) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Runs a case: NAME, what is stopped (the runner's process group, the
# runner alone, a stage started by hand, the same writing into a pipe whose
# reader the signal ends, or nothing: a stage that fails), the signal, and
# the runner's or the stage's arguments.
stop_case() {
    local what=$1 target=$2 signal=$3 inside=0 pid status started=$SECONDS
    shift 3
    out="$work/out.${what// /_}"
    local -a command=(bash "$project/test.sh" "$@")
    local stages=$(($# / 2))
    case "$target" in
    stage)
        command=(bash "$project/scripts/stages/stub.sh" "$@")
        stages=1
        ;;
    piped)
        # shellcheck disable=SC2016 # expanded by that shell
        command=(bash -c 'trap : TERM; bash "$0" "$@" 2>&1 | cat' "$project/scripts/stages/stub.sh" "$@")
        stages=1
        ;;
    esac
    # A job of its own, as a shell starts one: its process group, SIGINT
    # not ignored.
    set -m
    env -u MATEMATIKA_ROOTS PATH="$work/stubs:$PATH" TMPDIR="$runs" \
        MATEMATIKA_MIRROR="file://$work/mirror" "${command[@]}" >"$out" 2>&1 </dev/null &
    pid=$!
    set +m
    if [ "$target" != none ]; then
        for _ in $(seq 600); do
            stages_inside
            [ "$inside" -ge "$stages" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if [ "$inside" -lt "$stages" ]; then
            fail "$what: $inside of $stages stages inside their roots; the run said: $(cat "$out")"
        fi
        case "$target" in
        group | stage | piped) kill "-$signal" -- "-$pid" ;;
        runner) kill "-$signal" "$pid" ;;
        esac
    fi
    # A minute at most, then the run is killed.
    (
        trap 'kill "$!" 2>/dev/null; exit 0' TERM
        sleep 60 &
        wait "$!"
        kill -KILL -- "-$pid" 2>/dev/null
        echo killed >"$out.killed"
    ) &
    local watchdog=$!
    wait "$pid"
    status=$?
    kill "$watchdog" 2>/dev/null
    wait "$watchdog"
    [ ! -e "$out.killed" ] || fail "$what: the run did not end within a minute of the signal"
    # The status of the signal, or of the stage's failure.
    local expected=1
    [ "$target" = none ] || expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "$what: the run ended with status $status, not $expected"

    local mounts left running mount_point
    mounts="$(mounted)"
    [ -z "$mounts" ] || fail "$what: still mounted once the run ended: $(wc -l <<<"$mounts") mounts: $(tail -n 3 <<<"$mounts")"
    left="$(ls -A "$runs")"
    [ -z "$left" ] || fail "$what: left in $runs: $left"
    running="$(leftovers | tr '\n' ' ')"
    [ -z "$running" ] || fail "$what: processes of the run still running: $running"
    if [ -n "$mounts$left$running" ]; then
        echo "---- what the run said:" >&2
        cat "$out" >&2
        for pid in $(leftovers); do
            kill -KILL "$pid" 2>/dev/null
        done
        for mount_point in $(mounted); do
            umount -R "$mount_point" 2>/dev/null
        done
        rm -rf --one-file-system "${runs:?}"/*
    fi
    echo "$what: status $status, $((SECONDS - started)) s"
}

stop_case "SIGTERM to the run's process group (a CI job cancelled)" group TERM --only one --only two
stop_case "SIGTERM to the group of a run of one stage (its output shown)" group TERM --only one
# Shown to its end: the root's removal names where it copied the logs.
grep -q "The logs from the root are in" "$out" ||
    fail "the run of one stage did not show its stage's end: $(cat "$out")"
stop_case "SIGINT to the run's group (Ctrl-C)" group INT --only one
stop_case "SIGHUP to the run's group (its terminal closed)" group HUP --only one
stop_case "SIGTERM to the runner alone" runner TERM --only one
stop_case "a stage that fails with a daemon inside its root" none - --only fails
stop_case "SIGTERM to the group of a run whose stage runs the script making the root" group TERM --only nested
stop_case "SIGTERM to a stage started by hand, on a base of its own" stage TERM stub sleep
stop_case "SIGTERM to a stage started by hand, its output into a pipe that ends with it" piped TERM stub sleep

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of a stopped run failed" >&2
    exit 1
fi
echo "no mount, folder or process left by a stopped run"
