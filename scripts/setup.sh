# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by run.sh, test.sh and the other scripts: checks the display and the
# build folder, installs what is missing and builds.
#
# Only apt runs as root. Under `sudo ./run.sh` the build and the program run
# as the user who called sudo, so that build/ stays theirs and the window is
# never a root process.

# Packages needed to build and run the program. DejaVu draws the decimal
# separators Liberation lacks (the Arabic one); the program tells fontconfig
# which faces of those families are its package's own.
build_packages=(g++ cmake make pkg-config qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev
    libfontconfig-dev qt6-qpa-plugins fonts-liberation2 fonts-dejavu-core fontconfig)

# How long to wait for another package manager (unattended upgrades on a
# freshly installed desktop) before giving up, in seconds.
package_lock_wait=1800
package_lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)

# Every message is shown in Russian first, then in English, one line each:
# the people who start run.sh are teachers first.
say() {
    printf '%s\n%s\n' "$1" "$2" >&2
}

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] &&
    id -u "$SUDO_USER" >/dev/null 2>&1; then
    calling_user=$SUDO_USER
else
    calling_user=""
fi

caller_name() {
    if [ -n "$calling_user" ]; then
        printf '%s' "$calling_user"
    else
        id -un
    fi
}

# Runs a command as the user who started the script.
as_caller() {
    if [ -z "$calling_user" ]; then
        "$@"
        return
    fi
    local home uid
    home="$(getent passwd "$calling_user" | cut -d: -f6)"
    uid="$(id -u "$calling_user")"
    local -a environment=(HOME="$home" USER="$calling_user" LOGNAME="$calling_user")
    # sudo drops the session's runtime folder; the desktop's sockets live there.
    if [ "${XDG_RUNTIME_DIR:-}" != "/run/user/$uid" ] && [ -d "/run/user/$uid" ]; then
        environment+=(XDG_RUNTIME_DIR="/run/user/$uid")
    fi
    runuser -u "$calling_user" -- env "${environment[@]}" "$@"
}

# The package version of a commit of this checkout (cmake/version.cmake),
# HEAD unless another is named; git reads the checkout as its owner.
commit_version() {
    as_caller cmake -DMATEMATIKA_COMMIT="${1:-HEAD}" -P "$project_root/cmake/version.cmake"
}

# Whether an X server answers at $DISPLAY for the calling user. Without
# x11-utils (a fresh machine may lack it) only the server's socket is looked
# for.
x_display_answers() {
    if command -v xdpyinfo >/dev/null 2>&1; then
        as_caller timeout 15 xdpyinfo >/dev/null 2>&1
        return
    fi
    if command -v xset >/dev/null 2>&1; then
        as_caller timeout 15 xset q >/dev/null 2>&1
        return
    fi
    local host=${DISPLAY%%:*} number=${DISPLAY##*:}
    number=${number%%.*}
    [[ "$number" =~ ^[0-9]+$ ]] || return 1
    if [ -z "$host" ] || [ "$host" = unix ]; then
        [ -S "/tmp/.X11-unix/X$number" ]
    else
        timeout 5 bash -c ">/dev/tcp/$host/$((6000 + number))" 2>/dev/null
    fi
}

wayland_socket() {
    case "${WAYLAND_DISPLAY:-}" in
    "") return 1 ;;
    /*) printf '%s' "$WAYLAND_DISPLAY" ;;
    *) printf '%s' "${XDG_RUNTIME_DIR:-/run/user/$(id -u "$(caller_name)")}/$WAYLAND_DISPLAY" ;;
    esac
}

wayland_display_answers() {
    local socket
    socket="$(wayland_socket)" && [ -S "$socket" ]
}

# Says in one line what is wrong with the display and fails, or succeeds
# quietly. Called before anything is installed or built.
check_display() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        say "Нет графического экрана (не заданы ни DISPLAY, ни WAYLAND_DISPLAY): запустите ./run.sh из терминала на рабочем столе." \
            "No graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set): start ./run.sh from a terminal on the desktop."
        return 1
    fi
    # One live display is enough: the program picks the one it can use.
    wayland_display_answers && return 0
    if [ -n "${DISPLAY:-}" ]; then
        x_display_answers && return 0
        say "Экран DISPLAY=$DISPLAY не отвечает пользователю $(caller_name): X-сервера там нет или он не пускает этого пользователя." \
            "The display DISPLAY=$DISPLAY does not answer user $(caller_name): no X server runs there, or it refuses this user."
        return 1
    fi
    say "Экран WAYLAND_DISPLAY=$WAYLAND_DISPLAY не отвечает: нет сокета $(wayland_socket)." \
        "The display WAYLAND_DISPLAY=$WAYLAND_DISPLAY does not answer: there is no socket $(wayland_socket)."
    return 1
}

# Says in one line when the calling user cannot write the build folder (for
# instance one left behind by an earlier run as root) and fails.
check_build_dir() {
    local dir=$1 user
    user="$(caller_name)"
    if [ ! -e "$dir" ]; then
        local parent
        parent="$(dirname "$dir")"
        as_caller test -w "$parent" && return 0
        say "Пользователь $user не может создать папку $dir: нет права записи в $parent." \
            "User $user cannot create $dir: $parent is not writable for them."
        return 1
    fi
    local blocked status=0
    blocked="$(as_caller find "$dir" ! -writable -print -quit 2>/dev/null)" || status=$?
    [ -z "$blocked" ] && [ "$status" -eq 0 ] && return 0
    [ -n "$blocked" ] || blocked=$dir
    local owner
    owner="$(stat -c %U "$blocked" 2>/dev/null || echo '?')"
    say "Папка $dir недоступна для записи пользователю $user ($blocked принадлежит $owner), её оставил запуск от другого пользователя: удалите её командой sudo rm -rf '$dir'" \
        "$dir is not writable for user $user ($blocked belongs to $owner), left by a run as another user: remove it with sudo rm -rf '$dir'"
    return 1
}

missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

# The pid of a process holding one of dpkg's or apt's locks, if any. apt and
# dpkg lock with fcntl, which /proc/locks lists by device and inode.
package_lock_holder() {
    local file device inode id holder
    for file in "${package_lock_files[@]}"; do
        read -r device inode < <(stat -L -c '%d %i' "$file" 2>/dev/null) || continue
        id="$(printf '%02x:%02x:%s' $(((device >> 8) & 0xfff)) \
            $(((device & 0xff) | ((device >> 12) & 0xfff00))) "$inode")"
        holder="$(awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks 2>/dev/null)"
        if [ -n "$holder" ]; then
            printf '%s\n' "$holder"
            return
        fi
    done
}

wait_for_package_manager() {
    local holder waited=0 announced=""
    while holder="$(package_lock_holder)" && [ -n "$holder" ]; do
        if [ -z "$announced" ]; then
            local name
            name="$(cat "/proc/$holder/comm" 2>/dev/null || echo '?')"
            say "Ждём: другая программа установки пакетов ($name, pid $holder) ещё работает; это может занять несколько минут." \
                "Waiting: another package manager ($name, pid $holder) is still at work; this may take a few minutes."
            announced=yes
        fi
        if [ "$waited" -ge "$package_lock_wait" ]; then
            break # apt-get reports the lock itself
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

# How a command runs as root: directly, or through sudo where it may be asked
# for; fails when neither can be. Sets as_root.
root_command() {
    as_root=()
    if [ "$(id -u)" -eq 0 ]; then
        return 0
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        as_root=(sudo)
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
        as_root=(sudo)
    else
        return 1
    fi
}

install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    # The lock timeout covers the moment between the wait and apt-get's own
    # start, when another manager may just have begun.
    local -a apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    if root_command; then
        apt=("${as_root[@]}" "${apt[@]}")
    else
        say "Не хватает пакетов. Установите их от root командой:" "Missing packages. Install them as root with:"
        echo "apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    say "Устанавливаются пакеты: ${missing[*]}" "Installing: ${missing[*]}"
    # Stages that run side by side install one after the other: apt's own
    # locks make the second fail rather than wait. Anyone may read dpkg's
    # folder, and neither apt nor dpkg locks it.
    local lock
    exec {lock}</var/lib/dpkg
    flock "$lock"
    wait_for_package_manager
    "${apt[@]}" update -qq
    wait_for_package_manager
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
    exec {lock}<&-
}

# Whether apt would install a version of the package at least the one given.
package_candidate_at_least() {
    local candidate
    candidate="$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')"
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
        dpkg --compare-versions "$candidate" ge "$2"
}

# Makes a locale such as ru_RU.UTF-8 available the way Debian does: the
# locales package generates the ones /etc/locale.gen names. Nothing is done
# where it is there already (also where locales-all provides every locale).
ensure_locale() {
    local locale=$1
    local wanted
    wanted="$(printf '%s' "$locale" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')"
    if locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$wanted"; then
        return 0
    fi
    install_packages locales
    if ! root_command; then
        say "Нет локали $locale. Включите её от root: строка «$locale UTF-8» в /etc/locale.gen, затем locale-gen" \
            "The locale $locale is missing. As root, enable the line «$locale UTF-8» in /etc/locale.gen, then run locale-gen"
        exit 1
    fi
    say "Создаётся локаль $locale" "Generating the locale $locale"
    local line="${locale} ${locale##*.}"
    "${as_root[@]}" sed -i "s/^# *\(${line//./\\.}\)\$/\1/" /etc/locale.gen
    if ! grep -qx "$line" /etc/locale.gen; then
        printf '%s\n' "$line" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${as_root[@]}" locale-gen >/dev/null
}

# Configures and builds one of CMakePresets.json's presets, passing any further
# arguments to the configure step; cheap when nothing has changed. Builds,
# like the other work that only keeps a processor busy, give way (nice):
# the stages beside them drive real windows, Wine and Orca, which must answer
# as on a pupil's desktop.
build_preset() {
    local preset=$1
    shift
    (cd "$project_root" && as_caller cmake --preset "$preset" "$@" &&
        as_caller nice -n 10 cmake --build --preset "$preset" --parallel "$(nproc)")
}

# build/: the program as run.sh starts it, where a warning stays a warning.
build_release() {
    check_build_dir "$project_root/build" || exit 1
    build_preset release "$@"
}

# The configure option that compiles through ccache, where a stage has
# installed it: a run then compiles only what changed since the one before.
# Paths are taken relative to the clone (and the folder a compiler runs in is
# left out of the hash), so that every clone of the project shares the
# cache; ccache 4.7 of Debian 12 takes its settings from the environment.
compiler_cache() {
    command -v ccache >/dev/null 2>&1 || return 0
    printf '%s\n' "-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$project_root;CCACHE_NOHASHDIR=true;ccache"
}

# build-werror/: the program, the tests and the benchmarks as test.sh checks
# them, every warning an error.
build_werror() {
    check_build_dir "$project_root/build-werror" || exit 1
    local cache
    mapfile -t cache < <(compiler_cache)
    build_preset werror "${cache[@]}" "$@"
}
