#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up scripts' own messages, run on a copy of run.sh and setup.sh with
# apt-get, sudo and cmake replaced by stubs that only record their calls:
# nothing is installed, built or fetched.
set -uo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

work="$(mktemp -d)"
lock_holder=""
cleanup() {
    [ -n "$lock_holder" ] && kill "$lock_holder" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

stubs="$work/stubs"
calls="$work/calls.log"
mkdir "$stubs"
: >"$calls"
chmod 666 "$calls"
for tool in apt-get sudo cmake; do
    # shellcheck disable=SC2016 # the stub expands these when it runs
    printf '#!/bin/sh\necho "$(id -un) %s $* (in $(pwd))" >>%q\n' "$tool" "$calls" >"$stubs/$tool"
    chmod 755 "$stubs/$tool"
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A fresh copy of the project's scripts, so that build/ is the copy's own.
new_project() {
    local root
    root="$(mktemp -d "$work/project.XXXX")"
    chmod 755 "$root"
    mkdir "$root/scripts"
    cp "$source_root/run.sh" "$root/"
    cp "$source_root/scripts/setup.sh" "$root/scripts/"
    printf '%s' "$root"
}

# Runs run.sh of a copy with the given environment; sets out, err and status.
run_script() {
    local root=$1
    shift
    : >"$calls"
    env -u DISPLAY -u WAYLAND_DISPLAY -u SUDO_USER PATH="$stubs:$PATH" "$@" \
        timeout 120 bash "$root/run.sh" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    out="$(cat "$work/out")"
    err="$(cat "$work/err")"
}

# The message is one Russian line and then one English line, nothing else
# was printed, nothing was installed or built, and the script failed.
expect_message() {
    local what=$1 russian=$2 english=$3
    [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
    [ -z "$out" ] || fail "$what: printed on stdout: $out"
    local lines
    lines="$(printf '%s\n' "$err" | wc -l)"
    [ "$lines" -eq 2 ] || fail "$what: expected two lines, got: $err"
    [[ "$(sed -n 1p <<<"$err")" == *"$russian"* ]] || fail "$what: first line lacks «$russian»: $err"
    [[ "$(sed -n 2p <<<"$err")" == *"$english"* ]] || fail "$what: second line lacks «$english»: $err"
    [ ! -s "$calls" ] || fail "$what: ran $(cat "$calls")"
}

free_display() {
    local n=990
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
        n=$((n + 1))
    done
    printf ':%s' "$n"
}

# A socket where a Wayland compositor would listen: all the check looks for.
fake_wayland() {
    local runtime=$1
    mkdir -p "$runtime"
    chmod 755 "$runtime"
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
        "$runtime/wayland-test"
}

# ---- No display at all -------------------------------------------------------
project="$(new_project)"
run_script "$project"
expect_message "no display" "Нет графического экрана" "No graphical display"
[ ! -e "$project/build" ] || fail "no display: build/ was created"

# ---- A display that does not answer ------------------------------------------
dead="$(free_display)"
run_script "$project" DISPLAY="$dead"
expect_message "dead DISPLAY" "DISPLAY=$dead не отвечает" "DISPLAY=$dead does not answer"

run_script "$project" WAYLAND_DISPLAY=wayland-gone XDG_RUNTIME_DIR="$work/no-runtime"
expect_message "dead WAYLAND_DISPLAY" "WAYLAND_DISPLAY=wayland-gone не отвечает" \
    "WAYLAND_DISPLAY=wayland-gone does not answer"

# ---- A build folder the user cannot write ------------------------------------
# As root this is the folder an earlier `sudo ./run.sh` left: root's, while
# the user who called sudo builds. Otherwise the folder is made read-only.
runtime="$work/runtime"
fake_wayland "$runtime"
project="$(new_project)"
mkdir "$project/build"
touch "$project/build/CMakeCache.txt"
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    run_script "$project" WAYLAND_DISPLAY=wayland-test XDG_RUNTIME_DIR="$runtime" SUDO_USER=nobody
else
    user="$(id -un)"
    chmod 444 "$project/build/CMakeCache.txt"
    chmod 555 "$project/build"
    run_script "$project" WAYLAND_DISPLAY=wayland-test XDG_RUNTIME_DIR="$runtime"
fi
expect_message "unwritable build/" "недоступна для записи пользователю $user" \
    "$project/build is not writable for user $user"
chmod -R u+w "$project/build"

# ---- With a display and a free build/, the build runs as the calling user ---
project="$(new_project)"
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$project"
    run_script "$project" WAYLAND_DISPLAY=wayland-test XDG_RUNTIME_DIR="$runtime" SUDO_USER=nobody
else
    run_script "$project" WAYLAND_DISPLAY=wayland-test XDG_RUNTIME_DIR="$runtime"
fi
# The release preset builds into the folder's own build/.
grep -q "^$user cmake --preset release .*(in $project)\$" "$calls" ||
    fail "the build did not run as $user: $(cat "$calls")"
if grep -v "^$user cmake" "$calls" | grep -q cmake; then
    fail "cmake ran as another user: $(cat "$calls")"
fi

# ---- Another package manager holds the lock ----------------------------------
lock="$work/lock-frontend"
: >"$lock"
python3 -c '
import fcntl, sys, time
with open(sys.argv[1], "w") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)
    print("locked", flush=True)
    time.sleep(2)
' "$lock" >"$work/holder.out" &
lock_holder=$!
for _ in $(seq 100); do
    grep -q locked "$work/holder.out" && break
    sleep 0.1
done
grep -q locked "$work/holder.out" || fail "the test's lock holder did not start"
waited="$(
    source "$source_root/scripts/setup.sh"
    package_lock_files=("$lock")
    package_lock_wait=60
    wait_for_package_manager 2>&1
    [ -z "$(package_lock_holder)" ] || echo "returned while the lock was still held"
)"
[ "$(grep -c . <<<"$waited")" -eq 2 ] || fail "lock wait: expected one message, got: $waited"
[[ "$waited" == *"pid $lock_holder"* ]] || fail "lock wait does not name pid $lock_holder: $waited"
[[ "$waited" == *"Waiting: another package manager"* ]] || fail "lock wait message: $waited"
wait "$lock_holder"
lock_holder=""

if [ "$failures" -ne 0 ]; then
    echo "$failures set-up script check(s) failed" >&2
    exit 1
fi
echo "set-up script checks passed"
