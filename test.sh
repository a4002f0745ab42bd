#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one runner of the project's proofs: the stages of scripts/stages.txt.
#
#   ./test.sh              the stages of this machine (where: host); each
#                          stage of a root is named in one line, not run
#   ./test.sh --all        every stage, those in roots of other releases too,
#                          as CI runs them; one that cannot run here fails
#   ./test.sh --list       the table
#   ./test.sh --only NAME  that stage, after those whose results it takes;
#                          may be given more than once
#
# Stages start in the table's order as soon as those they come after have
# passed and their release's root is made, a few side by side. The minimal
# root of each release the run needs is made once, at the start, and removed
# at the end; every stage of that release works on a throwaway overlay of it
# (scripts/roots.sh). Each stage writes to build-stages/<name>.log, shown as
# it runs when it runs alone, and its end when it fails.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"

# Builds keep two cores busy; the stages beside them take the time the
# others wait for the network, the package manager or a window.
side_by_side=4

usage() {
    echo "usage: ./test.sh [--all | --list | --only NAME...]" >&2
    exit 2
}

trim() {
    local text=$1
    text="${text#"${text%%[![:space:]]*}"}"
    printf '%s' "${text%"${text##*[![:space:]]}"}"
}

order=()
declare -A where after run minutes proves
while IFS='|' read -r name place needs command time what; do
    name="$(trim "$name")"
    case "$name" in "" | "#"*) continue ;; esac
    order+=("$name")
    where[$name]="$(trim "$place")"
    after[$name]="$(trim "$needs")"
    run[$name]="$(trim "$command")"
    minutes[$name]="$(trim "$time")"
    proves[$name]="$(trim "$what")"
done <"$project_root/scripts/stages.txt"

mode=host
only=()
while [ $# -gt 0 ]; do
    case "$1" in
    --all) mode=all ;;
    --list) mode=list ;;
    --only)
        [ $# -ge 2 ] && [ -n "${where[$2]:-}" ] || {
            echo "No stage ${2:-}: ./test.sh --list shows them" >&2
            exit 2
        }
        mode=only
        only+=("$2")
        shift
        ;;
    *) usage ;;
    esac
    shift
done

if [ "$mode" = list ]; then
    printf '%-13s %-9s %-17s %-8s %s\n' stage where after "2 cores" proves
    for name in "${order[@]}"; do
        printf '%-13s %-9s %-17s %-8s %s\n' "$name" "${where[$name]}" "${after[$name]:--}" \
            "${minutes[$name]}" "${proves[$name]}"
    done
    exit 0
fi

# The stages of this run, in the table's order.
declare -A chosen
choose() {
    local name=$1 needed
    [ -n "${chosen[$name]:-}" ] && return
    chosen[$name]=yes
    for needed in ${after[$name]}; do
        choose "$needed"
    done
}
for name in "${order[@]}"; do
    case "$mode" in
    all) choose "$name" ;;
    host) [ "${where[$name]}" = host ] && choose "$name" ;;
    esac
done
for name in "${only[@]}"; do
    choose "$name"
done

releases=()
for name in "${order[@]}"; do
    [ -n "${chosen[$name]:-}" ] || continue
    release="${where[$name]}"
    [ "$release" = host ] && continue
    [[ " ${releases[*]} " == *" $release "* ]] || releases+=("$release")
done
[ ${#releases[@]} -eq 0 ] || become_root_or "$@"

logs="$project_root/build-stages"
check_build_dir "$logs" || exit 1
as_caller mkdir -p "$logs"

declare -A state pid_of viewer_of started_at spent note
for name in "${order[@]}"; do
    if [ -n "${chosen[$name]:-}" ]; then
        state[$name]=waiting
    elif [ "$mode" = host ]; then
        echo "== $name: runs in a root of Debian ${where[$name]}; ./test.sh --all runs it"
    fi
done

# The roots: made side by side while the host's stages run, removed at the end.
# Each stage and each root's making is a process group of its own, which the
# runner tells to stop (SIGTERM) when it is stopped itself, however that is
# (SIGINT, SIGTERM, SIGHUP): each ends what it runs and removes its own root
# first (scripts/roots.sh), and the runner waits for that before it removes
# the bases their overlays lie on.
declare -A root_state root_pid
roots_dir=""
stop_group() {
    # Its leader is the process started; a moment after the start it may not
    # lead it yet.
    kill -TERM -- "-$1" 2>/dev/null || kill -TERM "$1" 2>/dev/null || true
}
remove_roots() {
    local status=$? name mount_point
    cleaning_up
    for name in "${!state[@]}"; do
        [ "${state[$name]}" = running ] && stop_group "${pid_of[$name]}"
    done
    for name in "${!root_pid[@]}"; do
        stop_group "${root_pid[$name]}"
    done
    wait
    if [ -n "$roots_dir" ]; then
        for mount_point in $(mounts_under "$roots_dir"); do
            umount -R "$mount_point" 2>/dev/null
        done
        if [ -n "$(mounts_under "$roots_dir")" ]; then
            echo "Still mounted below $roots_dir, so it is kept" >&2
        elif grep -qF "lowerdir=$roots_dir/" /proc/self/mountinfo; then
            echo "A root still lies on a base in $roots_dir, so it is kept" >&2
        else
            rm -rf --one-file-system "$roots_dir"
        fi
    fi
    exit "$status"
}
on_end remove_roots
if [ ${#releases[@]} -ne 0 ]; then
    for release in "${releases[@]}"; do
        reason="$(why_no_root "$release")"
        if [ -n "$reason" ]; then
            root_state[$release]="cannot be made here: $reason"
            echo "== the Debian $release root $reason" >&2
        fi
    done
    install_packages mmdebstrap debian-archive-keyring
    roots_dir="$(mktemp -d "${TMPDIR:-/var/tmp}/matematika-roots.XXXXXX")"
    export MATEMATIKA_ROOTS="$roots_dir"
    for release in "${releases[@]}"; do
        [ -z "${root_state[$release]:-}" ] || continue
        # shellcheck disable=SC2016 # expanded by the shell that makes the base
        setsid bash -c 'set -e; source "$0"; make_base "$1" "$2"; touch "$2.ready"' \
            "$project_root/scripts/roots.sh" "$release" "$roots_dir/$release" \
            >"$logs/root-$release.log" 2>&1 </dev/null &
        root_pid[$release]=$!
        root_state[$release]=making
    done
fi

running=0
begin() {
    local name=$1 words
    read -ra words <<<"${run[$name]}"
    started_at[$name]=$SECONDS
    state[$name]=running
    running=$((running + 1))
    echo "== $name: started (${run[$name]})"
    # The stage's processor time, its own and its children's, beside its
    # time on the clock: where two cores are shared, it says what costs. The
    # group's leader outlives a SIGTERM to the group, to end with the stage.
    : >"$logs/$name.log"
    # shellcheck disable=SC2016 # expanded by the stage's shell
    setsid bash -c 'trap : TERM HUP; bash "$@"; status=$?; times >"$0"; exit $status' \
        "$logs/$name.cpu" "$project_root/scripts/stages/${words[0]}" "${words[@]:1}" \
        >"$logs/$name.log" 2>&1 </dev/null &
    pid_of[$name]=$!
    # Alone, it is shown as it runs: read from its log, so that the stage
    # never writes to a pipe that a signal may have closed.
    if [ ${#chosen[@]} -eq 1 ]; then
        (trap '' INT TERM HUP && exec tail -n +1 -f -s 0.2 --pid="${pid_of[$name]}" "$logs/$name.log") &
        viewer_of[$name]=$!
    fi
}

# The processor seconds `times` wrote for a stage's processes.
processor_seconds() {
    awk 'NR == 2 {
        for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); sum += t[1] * 60 + t[2] }
        printf "%d", sum }' "$logs/$1.cpu" 2>/dev/null
}

# Ends a stage: passed, failed, or (77) one that cannot run here.
end() {
    local name=$1 status=$2
    spent[$name]=$((SECONDS - ${started_at[$name]:-$SECONDS}))
    [ -z "${viewer_of[$name]:-}" ] || wait "${viewer_of[$name]}" 2>/dev/null || true
    if [ "${state[$name]}" = running ]; then
        running=$((running - 1))
    fi
    case "$status" in
    0)
        state[$name]=passed
        echo "== $name: passed in ${spent[$name]} s (processor: $(processor_seconds "$name") s)"
        ;;
    77)
        state[$name]=failed
        note[$name]="cannot run here: $(tail -n 1 "$logs/$name.log")"
        echo "== $name: ${note[$name]}" >&2
        ;;
    *)
        state[$name]=failed
        note[$name]="failed, see $logs/$name.log"
        if [ ${#chosen[@]} -ne 1 ]; then
            echo "---- the end of $logs/$name.log:" >&2
            tail -n 40 "$logs/$name.log" >&2
        fi
        echo "== $name: FAILED after ${spent[$name]} s ($logs/$name.log)" >&2
        ;;
    esac
}

# Starts what may start; a stage whose root or predecessor failed fails too.
start_ready() {
    local name needed ready release
    for name in "${order[@]}"; do
        [ "${state[$name]:-}" = waiting ] || continue
        ready=yes
        release="${where[$name]}"
        if [ "$release" != host ]; then
            case "${root_state[$release]}" in
            ready) ;;
            making) ready="" ;;
            *)
                note[$name]="no Debian $release root: ${root_state[$release]}"
                state[$name]=failed
                echo "== $name: ${note[$name]}" >&2
                continue
                ;;
            esac
        fi
        for needed in ${after[$name]}; do
            case "${state[$needed]:-passed}" in
            passed) ;;
            failed)
                note[$name]="not run: it takes the results of $needed, which failed"
                state[$name]=failed
                echo "== $name: ${note[$name]}" >&2
                ready=""
                break
                ;;
            *) ready="" ;;
            esac
        done
        [ -n "$ready" ] && [ "${state[$name]}" = waiting ] && [ "$running" -lt "$side_by_side" ] &&
            begin "$name"
    done
    return 0
}

any_left() {
    local name
    for name in "${!state[@]}"; do
        case "${state[$name]}" in waiting | running) return 0 ;; esac
    done
    return 1
}

run_started=$SECONDS
start_ready
while any_left; do
    finished=""
    status=0
    wait -n -p finished || status=$?
    [ -n "$finished" ] || {
        echo "The runner lost its stages" >&2
        exit 1
    }
    for release in "${!root_pid[@]}"; do
        [ "${root_pid[$release]}" = "$finished" ] || continue
        unset "root_pid[$release]"
        if [ "$status" -eq 0 ]; then
            root_state[$release]=ready
            echo "== the Debian $release root is made ($(tail -n 1 "$logs/root-$release.log" | sed 's/^== //'))"
        else
            root_state[$release]="failed, see $logs/root-$release.log"
            echo "== the Debian $release root failed ($logs/root-$release.log)" >&2
        fi
    done
    for name in "${!pid_of[@]}"; do
        [ "${pid_of[$name]}" = "$finished" ] && [ "${state[$name]}" = running ] && end "$name" "$status"
    done
    start_ready
done

echo "== $((SECONDS - run_started)) s in all"
failed=0
for name in "${order[@]}"; do
    [ -n "${state[$name]:-}" ] || continue
    if [ "${state[$name]}" = passed ]; then
        printf '   %-13s passed  %4s s, processor %4s s\n' "$name" "${spent[$name]}" \
            "$(processor_seconds "$name")"
    else
        printf '   %-13s FAILED  %s\n' "$name" "${note[$name]}"
        failed=1
    fi
done
exit "$failed"
