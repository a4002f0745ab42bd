# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the stages that prove the program on a system with nothing but
# Debian's base: makes a minimal root of a release with mmdebstrap, enters it
# and removes it again, whatever ends the stage.
#
#   become_root_or "$@"         re-runs the script through sudo where it asks
#                               no password; call before anything else
#   make_root RELEASE [LABEL]   makes the root in $root and arranges its removal
#   bind_into_root DIR PATH     DIR of this machine at PATH in the root
#   clone_into_root COMMIT      the project at COMMIT in /src/matematika
#   inside COMMAND...           runs a command in the root, as root
#
# A root is a mount point of its own, as / is on a machine, with proc, sys and
# dev bound in. When the stage ends, every process whose root lies inside is
# ended, everything below is unmounted, and the root is removed only when no
# mount is left (otherwise it is kept and named). On failure the logs of the
# clone are copied to build-fresh-root/<label>/ first; MATEMATIKA_KEEP_ROOT=1
# keeps the unmounted root to look into. Nothing is cached between runs.

root_mirror="${MATEMATIKA_MIRROR:-http://deb.debian.org/debian}"
root_security_mirror="${MATEMATIKA_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
root=""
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
# one line: with success where it may be skipped (SKIPPABLE not empty),
# failing otherwise. WHAT names what the root is for.
#   need_root RELEASE WHAT [SKIPPABLE]
need_root() {
    local release=$1 what=$2 skippable=${3:-} reason
    reason="$(why_no_root "$release")"
    [ -z "$reason" ] && return 0
    if [ -n "$skippable" ]; then
        echo "Skipping $what: $reason" >&2
        exit 0
    fi
    echo "Cannot make the Debian $release root for $what: $reason" >&2
    exit 1
}

root_mounts() {
    # Mount points at or under the root, deepest first (/proc/self/mounts
    # escapes a space in a path as \040).
    awk -v root="$root" '{ gsub(/\\040/, " ", $2) }
        $2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

root_processes() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid="${link#/proc/}"
        pid="${pid%/root}"
        [ "$pid" = "$$" ] && continue
        case "$(readlink "$link" 2>/dev/null)" in
        "$root" | "$root"/*) printf '%s\n' "$pid" ;;
        esac
    done
}

remove_root() {
    local status=$? signal pid tries mount_point left
    trap - EXIT INT TERM
    [ -n "$root" ] || exit "$status"
    for signal in TERM KILL; do
        for pid in $(root_processes); do
            kill "-$signal" "$pid" 2>/dev/null || true
        done
        for tries in $(seq 50); do
            [ -z "$(root_processes)" ] && break
            sleep 0.1
        done
    done
    left="$(root_processes | tr '\n' ' ')"
    [ -z "$left" ] || echo "Processes still run in $root: $left" >&2
    if [ "$status" -ne 0 ] && [ -d "$root/src/matematika" ]; then
        # What the suite wrote, for reading after the root is gone.
        rm -rf "$root_kept_logs"
        mkdir -p "$root_kept_logs"
        (cd "$root/src/matematika" && find . -path ./.git -prune -o -type f -name '*.log' \
            -size -50M -print0 | xargs -0 -r cp --parents -t "$root_kept_logs") || true
        echo "The logs from the root are in $root_kept_logs" >&2
    fi
    for mount_point in $(root_mounts); do
        umount -R "$mount_point" 2>/dev/null || true
    done
    if [ -n "$(root_mounts)" ]; then
        echo "Still mounted below $root, so it is kept:" >&2
        root_mounts >&2
        exit 1
    fi
    if [ -n "${MATEMATIKA_KEEP_ROOT:-}" ]; then
        echo "Kept the root, unmounted, in $root" >&2
    else
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}

make_root() {
    local release=$1 started=$SECONDS tree
    root_label="${2:-$release}"
    root_kept_logs="$project_root/build-fresh-root/$root_label"
    install_packages mmdebstrap debian-archive-keyring git
    root="$(mktemp -d "${TMPDIR:-/var/tmp}/matematika-$root_label-root.XXXXXX")"
    trap remove_root EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    echo "== making a minimal Debian $release root in $root"
    local suites=("deb $root_mirror $release main") options=()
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
    # In the background and waited for: bash runs a trap only once the
    # command in the foreground has ended, and a stage that is stopped must
    # end what runs for the root at once.
    mmdebstrap --quiet --variant=minbase "${options[@]}" "$release" "$root" "${suites[@]}" &
    wait "$!"
    echo "== the root took $((SECONDS - started)) s"
    # Tools that make a mount namespace (the screen reader test's unshare)
    # change the propagation of /, which fails where / is a plain folder.
    mount --bind "$root" "$root"
    mount --make-private "$root"
    for tree in proc sys dev; do
        mount --rbind "/$tree" "$root/$tree"
        mount --make-rslave "$root/$tree"
    done
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    # What a booted machine has: systemd's tmpfiles make the folder of the X
    # sockets at every start, and weston's XWayland cannot make it itself.
    install -d -m 1777 "$root/tmp/.X11-unix"
    # As on a machine being set up, packages do not start their services:
    # nothing runs the init system here, and the tests start what they use.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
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
        HOME=/root LANG=C.UTF-8 TERM=dumb CI=true MATEMATIKA_FRESH_ROOT=inside "$@" <&0 &
    wait "$!"
}
