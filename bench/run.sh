#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and the benchmarks and prints what a pupil feels, each
# beside a bare Qt window in the same run: the time to the first mapped window
# and the peak memory over the first second, both measured from outside on an
# X server (and of the one-file Linux program too, where it is built), and the
# uncovering of the test page. Every program starts as on a desktop: with a
# session bus and the accessibility bus on it.
# Usage: bench/run.sh [pairs] [name=program ...]
#   pairs          15 alternating pairs unless told otherwise
#   name=program   another build (of an older commit, say) started in the
#                  same rounds and shown beside the bare window as well
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$project_root/scripts/setup.sh"

pairs=15
others=()
for argument in "$@"; do
    case $argument in
    *=*)
        [ -x "${argument#*=}" ] || { echo "bench/run.sh: ${argument#*=} is no program" >&2; exit 2; }
        others+=("$argument")
        ;;
    *) pairs=$argument ;;
    esac
done
(( pairs >= 15 )) || { echo "at least 15 pairs" >&2; exit 2; }

install_packages "${build_packages[@]}" ninja-build xvfb xauth xclip dbus at-spi2-core
build="$project_root/build-bench"
cmake -S "$project_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMATEMATIKA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
bin="$build/bench"

# Without a font cache every start would rebuild it and swamp the figures.
fc-cache >/dev/null 2>&1 || true

work="$(mktemp -d)"
xvfb_pid="" bus_pid="" launcher_pid="" a11y_bus_pid=""
# The launcher ends the accessibility bus it started; a bus left behind all
# the same is ended by its own id.
cleanup() {
    local pid
    for pid in $launcher_pid $a11y_bus_pid $bus_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $launcher_pid $bus_pid $xvfb_pid; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Waits up to half a minute for a condition, or reports what never came and
# what the buses said.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + 30))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            echo "bench/run.sh: $what" >&2
            cat "$work"/*.log >&2 2>/dev/null || true
            exit 1
        fi
        sleep 0.05
    done
}

# A display of our own: -displayfd picks a free number.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_until "no Xvfb display" test -s "$work/display"
xvfb_display=":$(head -n1 "$work/display")"

# A desktop's buses: the session bus where systemd's user instance keeps it,
# and the accessibility bus launched on it, as the session's autostart does.
# Qt asks the session bus at start whether org.a11y.Bus is there and whether a
# screen reader wants it; where there is no bus at all it pays for nothing,
# which flatters the figures.
session_bus() { dbus-send --session --dest=org.freedesktop.DBus --print-reply / "$@" 2>/dev/null; }
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
bus_pid=$!
wait_until "no session bus" test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && { launcher=$candidate; break; }
done
[ -n "$launcher" ] || { echo "bench/run.sh: no at-spi-bus-launcher" >&2; exit 1; }
DISPLAY="$xvfb_display" "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
# Asked of the session bus itself, so that nothing starts the launcher anew.
a11y_bus_owned() { session_bus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'; }
wait_until "org.a11y.Bus never answered on the session bus" a11y_bus_owned
a11y_bus="$(dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress |
    sed -n 's/^ *string "\(.*\)"$/\1/p')"
a11y_bus_answers() { dbus-send --bus="$a11y_bus" --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null 2>&1; }
wait_until "the accessibility bus at '$a11y_bus' never answered" a11y_bus_answers
a11y_bus_pid="$(ps -o pid= --ppid "$launcher_pid" | head -n1 | tr -d ' ')"
a11y_enabled="$(dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled | awk '/boolean/ { print $3 }')"
echo "Desktop conditions: session bus ${DBUS_SESSION_BUS_ADDRESS%%,*}, accessibility bus" \
    "${a11y_bus%%,*} (org.a11y.Bus, IsEnabled $a11y_enabled), XDG_RUNTIME_DIR private"

# Whether a connection on the session bus belongs to the given process or to
# one it started.
holds_bus_connection() {
    local ancestor=$1 name pid
    # Connections and processes may end between one question and the next.
    for name in $(session_bus org.freedesktop.DBus.ListNames | sed -n 's/^ *string "\(:.*\)"$/\1/p' || true); do
        pid="$(session_bus org.freedesktop.DBus.GetConnectionUnixProcessID string:"$name" |
            awk '/uint32/ { print $2 }' || true)"
        while [ -n "$pid" ] && ((pid > 1)); do
            [ "$pid" = "$ancestor" ] && return 0
            pid="$(ps -o ppid= -p "$pid" | tr -d ' ' || true)"
        done
    done
    return 1
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# The one-file Linux program of this very commit, where scripts/make-portable.sh
# has built it, starts in the same rounds.
version="$(commit_version)"
portable="$project_root/build-portable/matematika-$version-linux-x86_64"
programs=(quiz bare)
declare -A started_as=([quiz]="$build/matematika" [bare]="$bin/bench_reference")
if [ -x "$portable" ]; then
    programs+=(portable)
    started_as[portable]="$portable"
fi
for other in "${others[@]}"; do
    programs+=("${other%%=*}")
    started_as[${other%%=*}]="${other#*=}"
done

echo "== Start-up on Xvfb: $pairs alternating rounds of ${programs[*]} (medians)"
declare -A on_bus
for program in "${programs[@]}"; do
    : >"$work/$program"
    # One unmeasured start each, so that all find the same warm caches; it
    # shows, too, whether the program reached the session bus in its first
    # second.
    DISPLAY="$xvfb_display" "$bin/bench_mapped" "${started_as[$program]}" >/dev/null &
    mapped_pid=$!
    on_bus[$program]=no
    while kill -0 "$mapped_pid" 2>/dev/null; do
        if holds_bus_connection "$mapped_pid"; then
            on_bus[$program]=yes
            break
        fi
    done
    wait "$mapped_pid"
done
echo "on the session bus within the first second:$(for p in "${programs[@]}"; do printf ' %s %s' "$p" "${on_bus[$p]}"; done)"
if [ "${on_bus[bare]}" != yes ]; then
    echo "bench/run.sh: the bare window never reached the session bus; these are no desktop's conditions" >&2
    exit 1
fi
for _ in $(seq "$pairs"); do
    for program in "${programs[@]}"; do
        DISPLAY="$xvfb_display" "$bin/bench_mapped" "${started_as[$program]}" >>"$work/$program"
    done
done
declare -A took peak
for program in "${programs[@]}"; do
    took[$program]=$(cut -d' ' -f1 "$work/$program" | median)
    peak[$program]=$(cut -d' ' -f2 "$work/$program" | median)
done
# A guard holds where the ratio, as printed, is at most the guard.
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "within" : "OVER" }'; }
row() { # label, program, bare, ratio, guard, verdict
    printf '%-38s %10s %10s %8s %7s %7s\n' "$@" | sed 's/ *$//'
}
figure() { # label, figures, program, guard
    local -n of=$2
    local r
    r="$(ratio "${of[$3]}" "${of[bare]}")"
    row "$1" "${of[$3]}" "${of[bare]}" "$r" "<= $4" "$(verdict "$r" "$4")"
}
row "the Debian build" quiz bare ratio guard
figure "time to the first mapped window, ms" took quiz 1.30
figure "peak memory over 1 s, KiB" peak quiz 1.15
if [ -x "$portable" ]; then
    echo
    row "the one-file program" portable bare ratio guard
    figure "time to the first mapped window, ms" took portable 1.05
    figure "peak memory over 1 s, KiB" peak portable 0.75
    echo "beside the Debian build: time $(ratio "${took[portable]}" "${took[quiz]}")," \
        "memory $(ratio "${peak[portable]}" "${peak[quiz]}")"
else
    echo "(no one-file program of this commit in build-portable/: scripts/make-portable.sh builds it)"
fi
for other in "${others[@]}"; do
    name=${other%%=*}
    echo
    echo "${other#*=}"
    row "" "$name" bare ratio
    row "time to the first mapped window, ms" "${took[$name]}" "${took[bare]}" \
        "$(ratio "${took[$name]}" "${took[bare]}")"
    row "peak memory over 1 s, KiB" "${peak[$name]}" "${peak[bare]}" \
        "$(ratio "${peak[$name]}" "${peak[bare]}")"
done

echo
echo "== The uncovering: Enter on «Вперед!!!» until the test page's first frame, beside"
echo "   the bare window swapping one blank page for another ($pairs alternating pairs, medians)"
uncover() {
    local platform=$1
    shift
    DISPLAY="$xvfb_display" QT_QPA_PLATFORM=$platform "$@" 2>/dev/null | awk '/^uncovered/ { print $2 }'
}
printf '%-10s %10s %10s\n' platform "quiz ms" "bare ms"
for platform in xcb offscreen; do
    : >"$work/uq"; : >"$work/ur"
    uncover "$platform" "$bin/bench_uncover" >/dev/null
    uncover "$platform" "$bin/bench_reference" uncover >/dev/null
    for _ in $(seq "$pairs"); do
        uncover "$platform" "$bin/bench_uncover" >>"$work/uq"
        uncover "$platform" "$bin/bench_reference" uncover >>"$work/ur"
    done
    label=$platform; [ "$platform" = xcb ] && label=Xvfb
    printf '%-10s %10s %10s\n' "$label" "$(median <"$work/uq")" "$(median <"$work/ur")"
done
echo "target: within one frame (16 ms)"

echo
echo "== The check (offscreen, ms, medians over $pairs fresh windows; the same text in"
echo "   every answer field and the name field)"
printf '%10s %12s %16s %14s\n' length handler "handler+repaint" "ms per MiB"
for length in 0 1024 65536 1048576; do
    windows=$pairs
    (( length >= 1048576 )) && windows=5
    QT_QPA_PLATFORM=offscreen "$bin/bench_check" "$length" "$windows" 2>/dev/null >"$work/check"
    h=$(cut -d' ' -f1 "$work/check" | median)
    s=$(cut -d' ' -f2 "$work/check" | median)
    per=-
    (( length > 0 )) && per=$(awk -v s="$s" -v n="$length" 'BEGIN { printf "%.1f", s * 1048576 / n }')
    printf '%10s %12s %16s %14s\n' "$length" "$h" "$s" "$per"
done
echo "targets: ms per MiB does not grow with the length; the empty check within a frame (16.7 ms)"

echo
"$project_root/bench/paste.sh" "$bin" "$xvfb_display"
