#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the suite on a machine that has nothing but Debian's base system:
# makes a minimal root of a release (trixie, the current stable one, unless
# another is named) with mmdebstrap, clones the commit under test into it and
# runs ./test.sh there, so that every package the suite needs must come from
# the project's own install lists. Then the package built here, on this
# machine's release, is installed in the root, started and purged.
#
#   scripts/fresh-root.sh [--if-possible] [release]
#
# --if-possible: where no root can be made (not root, no mirror), say so in one
# line and succeed; CI runs the stage without it, so there it never skips.
#
# Nothing is cached between runs: the root, its packages and the clone are new
# each time, and the whole root is removed afterwards, once no process runs in
# it and nothing is mounted in it any more (MATEMATIKA_KEEP_ROOT=1 keeps it,
# unmounted, to look into). When the suite fails there, its logs are copied
# to build-fresh-root/<release>/ first.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"

if_possible=""
if [ "${1:-}" = --if-possible ]; then
    if_possible=yes
    shift
fi
release="${1:-trixie}"
mirror="${MATEMATIKA_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${MATEMATIKA_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"

cannot() {
    if [ -n "$if_possible" ]; then
        echo "Skipping the fresh Debian $release root: $1" >&2
        exit 0
    fi
    echo "Cannot make the fresh Debian $release root: $1" >&2
    exit 1
}

# Making a root and entering it needs root: through sudo where it asks no
# password, as apt does for the other scripts.
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    exec sudo -n bash "$0" ${if_possible:+--if-possible} "$release"
fi
[ "$(id -u)" -eq 0 ] || cannot "making a root and entering it needs root"
[ "$(uname -s)" = Linux ] || cannot "this is no Linux machine"
command -v apt-get >/dev/null 2>&1 || cannot "this machine has no apt"
# apt's own downloader is part of every Debian system; it answers quickly when
# the mirror cannot be reached.
probe="$(mktemp)"
if ! timeout 60 /usr/lib/apt/apt-helper download-file "$mirror/dists/$release/Release" "$probe" \
    >/dev/null 2>&1; then
    rm -f "$probe"
    cannot "the package mirror $mirror does not answer for $release"
fi
rm -f "$probe"

install_packages mmdebstrap debian-archive-keyring git

# Under sudo the clone is another user's, which git only reads when told so.
project_git() {
    git -c safe.directory="$project_root" -C "$project_root" "$@"
}
commit="$(project_git rev-parse HEAD)"
if [ -n "$(project_git status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not tested; the root gets commit $commit" >&2
fi

# The package of this very commit built on this machine, to be installed in
# the root: the one test.sh left, or a new one.
host_deb() {
    local version deb
    version="$(as_caller cmake -DMATEMATIKA_COMMIT=HEAD -P "$project_root/cmake/version.cmake")"
    deb="$(compgen -G "$project_root/build-package/matematika_${version}_*.deb" | head -n 1 || true)"
    if [ -z "$deb" ]; then
        bash "$project_root/scripts/make-deb.sh" >&2
        deb="$(compgen -G "$project_root/build-package/matematika_${version}_*.deb" | head -n 1)"
    fi
    printf '%s' "$deb"
}
package="$(host_deb)"
[ -f "$package" ] || {
    echo "No package of commit $commit was built here" >&2
    exit 1
}

root="$(mktemp -d "${TMPDIR:-/var/tmp}/matematika-$release-root.XXXXXX")"
kept_logs="$project_root/build-fresh-root/$release"

mounted_below() {
    # Mount points at or under the root, deepest first (/proc/self/mounts
    # escapes a space in a path as \040).
    awk -v root="$root" '{ gsub(/\\040/, " ", $2) }
        $2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

processes_inside() {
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

clean_up() {
    local status=$? signal pid tries
    trap - EXIT INT TERM
    for signal in TERM KILL; do
        for pid in $(processes_inside); do
            kill "-$signal" "$pid" 2>/dev/null || true
        done
        for tries in $(seq 50); do
            [ -z "$(processes_inside)" ] && break
            sleep 0.1
        done
    done
    local left
    left="$(processes_inside | tr '\n' ' ')"
    [ -z "$left" ] || echo "Processes still run in $root: $left" >&2
    if [ "$status" -ne 0 ] && [ -d "$root/src/matematika" ]; then
        # What the suite wrote, for reading after the root is gone.
        rm -rf "$kept_logs"
        mkdir -p "$kept_logs"
        (cd "$root/src/matematika" && find . -path ./.git -prune -o -type f -name '*.log' \
            -size -50M -print0 | xargs -0 -r cp --parents -t "$kept_logs") || true
        echo "The suite's logs from the root are in $kept_logs" >&2
    fi
    for mount_point in $(mounted_below); do
        umount -R "$mount_point" 2>/dev/null || true
    done
    if [ -n "$(mounted_below)" ]; then
        echo "Still mounted below $root, so it is kept:" >&2
        mounted_below >&2
        exit 1
    fi
    if [ -n "${MATEMATIKA_KEEP_ROOT:-}" ]; then
        echo "Kept the root, unmounted, in $root" >&2
    else
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "== making a minimal Debian $release root in $root"
started=$SECONDS
suites=("deb $mirror $release main")
# The updates every installed machine has; a release in development has none.
case "$release" in
bookworm | trixie | forky)
    suites+=("deb $mirror $release-updates main" "deb $security_mirror $release-security main")
    ;;
esac
mmdebstrap --quiet --variant=minbase "$release" "$root" "${suites[@]}" &
wait "$!"
echo "== the root took $((SECONDS - started)) s"

# The root a mount point of its own, as / is on a machine: tools that make a
# mount namespace (the screen reader test's unshare) change the propagation of
# /, which fails where / is a plain folder.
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
# As on a machine being set up, packages do not start their services: nothing
# runs the init system here, and the tests start what they use themselves.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

git -c safe.directory="$project_root" clone --quiet --no-hardlinks "$project_root" \
    "$root/src/matematika"
git -C "$root/src/matematika" checkout --quiet --detach "$commit"
cp "$package" "$root/tmp/"

# Runs a command in the root. It runs in the background and is waited for:
# bash runs a trap only once the command in the foreground has ended, and a
# stage that is stopped must end what runs in the root at once.
inside() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb CI=true MATEMATIKA_FRESH_ROOT=inside "$@" <&0 &
    wait "$!"
}

echo "== debian $(cat "$root/etc/debian_version") ($release): ./test.sh of $commit"
started=$SECONDS
inside bash -c 'cd /src/matematika && ./test.sh'
echo "== the suite in the root took $((SECONDS - started)) s"
qt="$(inside dpkg-query -W -f='${Version}' qt6-base-dev)"

echo "== $(basename "$package"), built on Debian $(cat /etc/debian_version), on Debian $release"
inside bash -s "/tmp/$(basename "$package")" <<'EOF'
set -euo pipefail
package=$1
apt-get install -y -qq "$package" >/dev/null
files="$(dpkg-query -L matematika)"
# Started on a screen of its own; up when its window is shown.
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    LANG=ru_RU.UTF-8 matematika & program=$!
    window="$(xdotool search --sync --onlyvisible --name "^Математика для 5-6 классов$" | head -n 1)"
    kill "$program"
    wait "$program" || true
    [ -n "$window" ]'
echo "the package installed and its window opened"
apt-get purge -y -qq matematika >/dev/null
if dpkg-query -W -f='${Status}' matematika 2>/dev/null | grep -q installed; then
    echo "matematika is still installed after the purge" >&2
    exit 1
fi
left=()
while IFS= read -r path; do
    [ -f "$path" ] && left+=("$path")
done <<<"$files"
if [ ${#left[@]} -ne 0 ]; then
    echo "left behind by the purge: ${left[*]}" >&2
    exit 1
fi
echo "the package was purged without a trace"
EOF

echo "== passed on Debian $(cat "$root/etc/debian_version") ($release), Qt $qt"
