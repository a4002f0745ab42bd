#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the one-file program (build-portable/, scripts/stages/portable.sh)
# in a fresh minimal root of a Debian release with no Qt in it: only an X
# server, D-Bus, AT-SPI, the C library's Russian locale and the test tools.
# There the welcome page must draw the pixels of the reference the host's own
# program drew, the pupil's road must be walked through the real window and
# read back through the accessibility tree, and the start-up without a
# desktop must say its one line and leave nothing.
#
#   portable-proof.sh [--no-fonts] [--orca] RELEASE
#
# --no-fonts leaves the root without any font, so that the program has only
# the faces it carries; --orca walks the road with the screen reader too.
#
# On the releases the .deb of the file is for (scripts/portable/make-packages.sh)
# the file comes from that .deb, installed with apt: its menu entry must
# validate, the program its Exec names must be the proven file and is the
# one proven, and its removal must leave no file behind. Elsewhere the file
# is run as a teacher copies it.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

no_fonts="" orca="" deb=""
while [ $# -gt 1 ]; do
    case "$1" in
    --no-fonts) no_fonts=yes ;;
    --orca) orca=yes ;;
    *) break ;;
    esac
    shift
done
if [ $# -ne 1 ]; then
    echo "usage: portable-proof.sh [--no-fonts] [--orca] RELEASE" >&2
    exit 2
fi
release=$1
# Debian 11 and 13 among the releases proven here; not unstable.
case "$release" in bullseye | bookworm | trixie) deb=yes ;; esac
need_root "$release" "the one-file program on Debian $release"
version="$(commit_version)"
file="$project_root/build-portable/matematika-$version-linux-x86_64"
reference="$project_root/build-portable/reference"
if [ ! -x "$file" ] || ! compgen -G "$reference/welcome-*.png" >/dev/null; then
    echo "No one-file program of $version and its reference: scripts/stages/portable.sh makes them" >&2
    exit 1
fi

app_id=io.github.matematika56.matematika
onefile_deb="$project_root/build-portable/matematika_${version}+onefile_amd64.deb"
if [ -n "$deb" ] && [ ! -f "$onefile_deb" ]; then
    echo "No $onefile_deb: scripts/stages/portable.sh makes it" >&2
    exit 1
fi

packages=(xvfb openbox dbus at-spi2-core xdotool x11-utils x11-xserver-utils python3-pyatspi
    python3-pil locales util-linux libx11-6 libx11-xcb1 libxcb1 libfontconfig1 libfreetype6
    libfaketime)
[ -n "$orca" ] && packages+=(orca speech-dispatcher)
[ -n "$deb" ] && packages+=(desktop-file-utils)

make_root "$release" "portable-$release"
inside apt-get update -qq
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${packages[@]}" >/dev/null
no_qt() {
    if inside dpkg-query -W -f='${db:Status-Status} ${Package}\n' 'libqt*' 'qt6*' 2>/dev/null |
        grep -q '^installed '; then
        echo "Qt is installed in the root: $(inside dpkg-query -W -f='${Package} ' 'libqt*' 'qt6*')" >&2
        exit 1
    fi
}
no_qt
inside bash -c 'echo "ru_RU.UTF-8 UTF-8" >/etc/locale.gen && locale-gen >/dev/null'
# Debian 11 keeps the accessibility bus launcher where later releases no more
# do, and the desktop tests look for it at the later place.
if [ ! -e "$root/usr/libexec/at-spi-bus-launcher" ]; then
    ln -s /usr/lib/at-spi2-core/at-spi-bus-launcher "$root/usr/libexec/at-spi-bus-launcher"
fi
mkdir -p "$root/opt/program" "$root/tmp/reference"
cp "$reference"/welcome-*.png "$reference"/arabic-*.png "$root/tmp/reference/"
bind_into_root "$project_root/tests" /src/tests
mount -o remount,bind,ro "$root/src/tests"

# What the system holds outside the folders that apt, dpkg and the tests
# write to, and the caches the triggers of other packages rebuild.
system_files() {
    inside find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
        -o -path /root -o -path /src -o -path /var/lib/dpkg -o -path /var/lib/apt \
        -o -path /var/cache -o -path /var/log -o -path /var/tmp \) -prune -o \
        ! -name mimeinfo.cache ! -name icon-theme.cache -print | sort
}
if [ -n "$deb" ]; then
    echo "== $(basename "$onefile_deb") installed with apt"
    system_files >"$root/tmp/before-deb"
    cp "$onefile_deb" "$root/tmp/"
    inside sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$onefile_deb")" \
        >/dev/null
    no_qt
    entry="/usr/share/applications/$app_id.desktop"
    inside desktop-file-validate "$entry" || {
        echo "desktop-file-validate rejects the menu entry of the .deb" >&2
        exit 1
    }
    # The program the menu starts: Exec's command, looked up on the PATH.
    exec_line="$(sed -n 's/^Exec=//p' "$root$entry")"
    program="$(inside sh -c "command -v '${exec_line%% *}'" || true)"
    if [ -z "$program" ] || ! cmp "$root$program" "$file"; then
        echo "Exec=$exec_line of the menu entry starts no program that is the proven file" >&2
        exit 1
    fi
    icon="$(sed -n 's/^Icon=//p' "$root$entry")"
    [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || {
        echo "Icon=$icon of the menu entry is not in the icon theme" >&2
        exit 1
    }
    echo "the menu entry starts $program, the proven file"
else
    install -m 755 "$file" "$root/opt/program/matematika"
    program=/opt/program/matematika
fi

# Leaves the root without any font, so that the program has only its own.
purge_fonts() {
    # fontconfig's configuration asks for a font package; the root has none.
    mapfile -t fonts < <(inside dpkg-query -W -f='${db:Status-Status} ${Package}\n' 'fonts-*' \
        'ttf-*' 2>/dev/null | sed -n 's/^installed //p')
    [ ${#fonts[@]} -eq 0 ] || inside dpkg --purge --force-depends "${fonts[@]}" >/dev/null 2>&1
    # Debian 11's DejaVu package leaves its files behind.
    rm -rf "$root/usr/share/fonts" "$root/var/cache/fontconfig"
    rm -rf "$root/usr/local/share/fonts"
    left="$(find "$root/usr/share/fonts" "$root/usr/local/share/fonts" -type f 2>/dev/null || true)"
    if [ -n "$left" ]; then
        echo "Fonts are still in the root: $left" >&2
        exit 1
    fi
}

failures=0
# Runs one of the Python tests in the root, with the harness they share.
check() {
    local what=$1
    shift
    echo "== $what"
    inside env PYTHONPATH=/src/tests "$@" || {
        echo "FAIL on Debian $release: $what" >&2
        failures=$((failures + 1))
    }
}
if [ -n "$no_fonts" ]; then
    # First beside other versions of the very faces it carries (Liberation
    # 1, where the host has Liberation 2): its own must be the ones drawn.
    inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        fonts-liberation >/dev/null
    check "the welcome page's pixels beside Liberation $(inside dpkg-query -W -f='${Version}' fonts-liberation)" \
        /usr/bin/python3 /src/tests/portable/pixels.py --program "$program" --compare /tmp/reference
    purge_fonts
fi
check "the welcome page's pixels" \
    /usr/bin/python3 /src/tests/portable/pixels.py --program "$program" --compare /tmp/reference
# On Debian unstable (xkb-data 2.48) the menu road cannot open the menu: the
# window is sent Alt+F10, because xdotool's own `key F10` there presses
# Alt_L around it (state 0x8 on the F10 event, as xev shows), where Debian
# 13's xdotool with xkb-data 2.42 sends F10 alone. The F10 key itself,
# keycode 76 pressed through XTEST with no modifier, reaches a window there
# as plain F10 (state 0x0): a pupil's F10 opens the menu, only the synthetic
# key is wrong, so that road is left out there.
road_options=()
[ "$release" = sid ] && road_options=(--without menu_scenario)
check "the pupil's road" \
    /usr/bin/python3 /src/tests/desktop/tst_desktop.py --program "$program" --screenshots /tmp/screenshots \
    "${road_options[@]}"
check "the start without a desktop" /usr/bin/python3 /src/tests/desktop/tst_startup.py --program "$program"
if [ -n "$orca" ]; then
    check "the road with Orca" \
        /usr/bin/python3 /src/tests/desktop/tst_orca.py --program "$program" --log /tmp/orca.log
fi
if [ -n "$deb" ]; then
    echo "== the .deb removed"
    package_files="$(inside dpkg-query -L matematika)"
    # As an administrator removes it; where the fonts were purged against
    # their dependents (--no-fonts) apt refuses to act, and dpkg --remove,
    # which apt would run, does it.
    if [ -n "$no_fonts" ]; then
        inside dpkg --remove matematika >/dev/null
    else
        inside env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq matematika >/dev/null
    fi
    if inside dpkg-query -W -f='${db:Status-Status}' matematika 2>/dev/null | grep -qv '^not-installed$'; then
        echo "FAIL on Debian $release: matematika is $(inside dpkg-query -W -f='${db:Status-Status}' matematika) after its removal" >&2
        failures=$((failures + 1))
    fi
    left="$(while IFS= read -r path; do
        if [ -f "$root$path" ]; then echo "$path"; fi
    done <<<"$package_files")"
    left+="$(system_files | comm -13 "$root/tmp/before-deb" -)"
    if [ -n "$left" ]; then
        echo "FAIL on Debian $release: the removal left behind: $left" >&2
        failures=$((failures + 1))
    fi
fi
if [ "$failures" -ne 0 ]; then
    # What the checks drew, for reading after the root is gone.
    kept="$project_root/build-portable/failed-$release"
    rm -rf "$kept"
    mkdir -p "$kept"
    cp -r "$root/tmp/screenshots" "$root"/tmp/reference/*-here.png "$kept/" 2>/dev/null || true
    cp "$root/tmp/orca.log" "$kept/" 2>/dev/null || true
    echo "$failures check(s) failed on Debian $release; what they saw is in $kept" >&2
    exit 1
fi
echo "== the one-file program passed on Debian $(cat "$root/etc/debian_version") ($release)"
