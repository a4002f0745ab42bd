# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the stages that prove the program on a system with nothing but
# Debian's base, and by the runner (test.sh), which makes those bases.
#
#   become_root_or "$@"         re-runs the script through sudo where it asks
#                               no password; call before anything else
#   need_root RELEASE WHAT      ends the stage in one line (status 77) where
#                               no root of RELEASE can be made here
#   make_base RELEASE DIR       a minimal root of RELEASE in DIR, to be shared
#   make_root RELEASE [LABEL]   a root of its own in $root, arranges its removal
#   bind_into_root DIR PATH     DIR of this machine at PATH in the root
#   clone_into_root COMMIT      the project at COMMIT in /src/matematika
#   inside COMMAND...           runs a command in the root, as root
#
# A base is made once in a run: the runner makes one for each release its
# stages name, in the folder MATEMATIKA_ROOTS gives them, and removes it
# when they are done. A stage's root is a throwaway overlay of that base, so
# what the stage installs, purges or writes is gone with it, and stages of
# one release share their base side by side. A stage started on its own makes
# a base of its own, and removes it with its root.
#
# A root is a mount point of its own, as / is on a machine, with proc, sys and
# dev bound in. When the stage ends, however it ends (at its end, on a
# failure, on SIGINT, SIGTERM or SIGHUP), the processes it started and every
# process whose root lies inside are ended, everything below is unmounted,
# and the root is removed only when no mount is left (otherwise it is kept
# and named). On failure the logs of the clone are copied to
# build-fresh-root/<label>/ first; MATEMATIKA_KEEP_ROOT=1 keeps the
# unmounted root to look into.
#
# Sourcing this file sets those traps (on_end remove_root): a script that
# runs another one that makes a root then waits for it to remove its root,
# since bash runs a trap only once the command in the foreground has ended.

root_mirror="${MATEMATIKA_MIRROR:-http://deb.debian.org/debian}"
root_security_mirror="${MATEMATIKA_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
root=""
root_scratch=""
root_label=""
root_kept_logs=""

# Making a root and entering it needs root: through sudo where it asks no
# password, as apt does for the other scripts.
become_root_or() {
    if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        exec sudo -n bash "$0" "$@"
    fi
}

# Why no root can be made here, or nothing.
why_no_root() {
    local release=$1 probe
    if [ "$(id -u)" -ne 0 ]; then
        echo "making a root and entering it needs root"
        return
    fi
    if [ "$(uname -s)" != Linux ]; then
        echo "this is no Linux machine"
        return
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "this machine has no apt"
        return
    fi
    # apt's own downloader is part of every Debian system; it answers quickly
    # when the mirror cannot be reached.
    probe="$(mktemp)"
    if ! timeout 60 /usr/lib/apt/apt-helper download-file \
        "$root_mirror/dists/$release/Release" "$probe" >/dev/null 2>&1; then
        echo "the package mirror $root_mirror does not answer for $release"
    fi
    rm -f "$probe"
}

# Goes on where a root of RELEASE can be made; otherwise ends the stage in
# one line with status 77, which the runner reports as a stage that cannot
# run here. WHAT names what the root is for.
need_root() {
    local release=$1 what=$2 reason
    reason="$(why_no_root "$release")"
    [ -z "$reason" ] && return 0
    echo "Cannot make the Debian $release root for $what: $reason" >&2
    exit 77
}

# Mount points at or under a folder (the root's scratch folder unless told),
# deepest first (/proc/self/mounts escapes a space in a path as \040).
mounts_under() {
    awk -v root="${1:-$root_scratch}" '{ gsub(/\\040/, " ", $2) }
        $2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Runs FUNCTION when the shell ends, however it ends: at its end, on a
# failure, on SIGINT, SIGTERM or SIGHUP. Bash would run an EXIT trap on those
# signals too, but at once, while the command in the foreground still runs
# (a script the stage runs, still removing the root it made); trapped, they
# end the shell once that command has ended. A second signal is ignored from
# the first one on.
on_end() {
    # shellcheck disable=SC2064 # the function named now
    trap "$1" EXIT
    trap "trap '' INT TERM HUP; exit 130" INT
    trap "trap '' INT TERM HUP; exit 143" TERM
    trap "trap '' INT TERM HUP; exit 129" HUP
}

# The first step of a function that on_end runs: from here on neither a
# failing command, nor another signal, nor an output that nobody reads any
# more (the terminal or the pipe the script wrote to may have gone with the
# signal) stops it before it has removed what it made.
cleaning_up() {
    set +e
    trap '' INT TERM HUP PIPE
    trap - EXIT
}

# The processes this shell started and theirs, but for the subshell asking
# and those that have ended (the kernel lists each process's children in
# /proc/PID/task/*/children; the state follows the name, which may hold
# spaces).
own_processes() {
    local pid list line state
    local -a queue=("$$") children
    while [ ${#queue[@]} -ne 0 ]; do
        pid=${queue[0]}
        queue=("${queue[@]:1}")
        for list in /proc/"$pid"/task/*/children; do
            # One line without its end.
            read -r -d '' -a children 2>/dev/null <"$list"
            for pid in "${children[@]}"; do
                [ "$pid" != "$BASHPID" ] || continue
                read -r line 2>/dev/null <"/proc/$pid/stat" || continue
                read -r state _ <<<"${line##*) }"
                [ "$state" != Z ] || continue
                printf '%s\n' "$pid"
                queue+=("$pid")
            done
        done
    done
}

# The processes whose root lies in the root's scratch folder (find reads
# each link without a process of its own).
root_processes() {
    [ -n "$root_scratch" ] || return 0
    find /proc/[0-9]*/root -maxdepth 0 \( -lname "$root_scratch" -o -lname "$root_scratch/*" \) \
        2>/dev/null | awk -F / -v self="$$" '$3 != self { print $3 }'
}

# Those processes and the ones inside the root, which may have left them
# (a daemon started inside).
stage_processes() {
    own_processes
    root_processes
}

# Ends the processes a function lists: SIGTERM, and SIGKILL to those that
# are left after 5 s; says which are left after that.
end_processes() {
    local list=$1 signal pid left
    for signal in TERM KILL; do
        for pid in $("$list"); do
            kill "-$signal" "$pid" 2>/dev/null
        done
        for _ in $(seq 50); do
            [ -z "$("$list")" ] && break
            sleep 0.1
        done
    done
    left="$("$list")"
    [ -z "$left" ] || echo "Processes still run: ${left//$'\n'/ }" >&2
}

remove_root() {
    local status=$? mount_point
    cleaning_up
    # What is still at work: a command inside the root, mmdebstrap making a
    # base, what a signal to this script alone did not reach.
    end_processes stage_processes
    [ -n "$root_scratch" ] || exit "$status"
    if [ "$status" -ne 0 ] && [ -d "$root/src/matematika" ]; then
        # What the suite wrote, for reading after the root is gone.
        rm -rf "$root_kept_logs"
        mkdir -p "$root_kept_logs"
        (cd "$root/src/matematika" && find . -path ./.git -prune -o -type f -name '*.log' \
            -size -50M -print0 | xargs -0 -r cp --parents -t "$root_kept_logs") || true
        echo "The logs from the root are in $root_kept_logs" >&2
    fi
    for mount_point in $(mounts_under); do
        umount -R "$mount_point" 2>/dev/null || true
    done
    if [ -n "$(mounts_under)" ]; then
        echo "Still mounted below $root_scratch, so it is kept:" >&2
        mounts_under >&2
        exit 1
    fi
    if [ -n "${MATEMATIKA_KEEP_ROOT:-}" ]; then
        echo "Kept the root, unmounted, in $root_scratch (its changes in upper/)" >&2
    else
        rm -rf --one-file-system "$root_scratch"
    fi
    exit "$status"
}

# A minimal root of RELEASE in DIR, as a machine being set up has it: its
# package lists kept, so that every stage on it starts installing at once.
make_base() {
    local release=$1 dir=$2 started=$SECONDS
    local suites=("deb $root_mirror $release main") options=(--skip=cleanup/apt/lists)
    # The updates every installed machine has; a release in development has
    # none, and an old one has only its security updates left.
    case "$release" in
    bullseye) suites+=("deb $root_security_mirror $release-security main") ;;
    bookworm | trixie | forky)
        suites+=("deb $root_mirror $release-updates main" "deb $root_security_mirror $release-security main")
        ;;
    sid | unstable)
        # Its Release file is valid for a week only; a mirror that follows it
        # late serves one past that, and the root is thrown away anyway.
        options+=(--aptopt='Acquire::Check-Valid-Until "false"')
        ;;
    esac
    echo "== making a minimal Debian $release root in $dir"
    # In the background and waited for: bash runs a trap only once the
    # command in the foreground has ended, and a stage that is stopped must
    # end what runs for the root at once.
    mmdebstrap --quiet --variant=minbase "${options[@]}" "$release" "$dir" "${suites[@]}" &
    wait "$!"
    # What a booted machine has: systemd's tmpfiles make the folder of the X
    # sockets at every start, and weston's XWayland cannot make it itself.
    install -d -m 1777 "$dir/tmp/.X11-unix"
    # As on a machine being set up, packages do not start their services:
    # nothing runs the init system here, and the tests start what they use.
    printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
    chmod +x "$dir/usr/sbin/policy-rc.d"
    # The root is thrown away: dpkg need not wait for each file to reach the
    # disk, nor man-db index every manual page a package brings.
    printf 'force-unsafe-io\n' >"$dir/etc/dpkg/dpkg.cfg.d/matematika-unsafe-io"
    echo 'man-db man-db/auto-update boolean false' | chroot "$dir" debconf-set-selections
    echo "== the Debian $release root took $((SECONDS - started)) s"
}

make_root() {
    local release=$1 base tree
    root_label="${2:-$release}"
    root_kept_logs="$project_root/build-fresh-root/$root_label"
    install_packages mmdebstrap debian-archive-keyring git
    on_end remove_root
    root_scratch="$(mktemp -d "${TMPDIR:-/var/tmp}/matematika-$root_label.XXXXXX")"
    # The run's base of the release, or one made for this stage alone.
    if [ -n "${MATEMATIKA_ROOTS:-}" ] && [ -f "$MATEMATIKA_ROOTS/$release.ready" ]; then
        base="$MATEMATIKA_ROOTS/$release"
    else
        base="$root_scratch/base"
        make_base "$release" "$base"
    fi
    mkdir "$root_scratch/upper" "$root_scratch/work" "$root_scratch/root"
    root="$root_scratch/root"
    # Tools that make a mount namespace (the screen reader test's unshare)
    # change the propagation of /, which needs / to be a mount point.
    mount -t overlay overlay \
        -o "lowerdir=$base,upperdir=$root_scratch/upper,workdir=$root_scratch/work" "$root"
    mount --make-private "$root"
    for tree in proc sys dev; do
        mount --rbind "/$tree" "$root/$tree"
        mount --make-rslave "$root/$tree"
    done
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    echo "== a root of Debian $release for $root_label in $root"
}

bind_into_root() {
    local dir=$1 path=$2
    mkdir -p "$root$path"
    mount --bind "$dir" "$root$path"
}

clone_into_root() {
    local commit=$1
    git -c safe.directory="$project_root" clone --quiet --no-hardlinks "$project_root" \
        "$root/src/matematika"
    git -C "$root/src/matematika" checkout --quiet --detach "$commit"
}

inside() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb CI=true "$@" <&0 &
    wait "$!"
}

on_end remove_root
