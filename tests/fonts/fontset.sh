#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The faces and rules every test that draws runs under, built in one place:
#
#   fontset.sh own DIR     DIR/fonts.conf: the faces of the packages the
#                          program depends on (fonts-liberation2, or on
#                          Debian 13 the fonts-liberation it points to, and
#                          fonts-dejavu-core), with fontconfig's own rules and
#                          theirs, and nothing else of this machine's
#   fontset.sh carried DIR FOLDER
#                          DIR/carried.conf: the faces in FOLDER alone (those
#                          the one-file program carries), with the same rules
#   fontset.sh crowd DIR   DIR/crowd.conf: the same beside a crowd of other
#                          faces and their rules, taken from Debian's packages
#                          into DIR (downloaded once into the user's cache,
#                          never installed); and
#                          DIR/crowd-folders, the folders a system with those
#                          packages installed would hold the program's
#                          families in, one a line
#
# FONTCONFIG_FILE names the configuration; its cache lies in DIR, built here,
# so that the system's caches and the user's home are never read.
set -euo pipefail
mode=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)

package_files() {
    dpkg-query -L "$@" 2>/dev/null | grep -E '\.ttf$' || true
}

# Debian 12's fonts-liberation holds Liberation 1; from Debian 13 on it holds
# the faces fonts-liberation2 only depends on.
own_faces() {
    local faces
    faces=$(package_files fonts-liberation2)
    [ -n "$faces" ] || faces=$(package_files fonts-liberation)
    printf '%s\n' "$faces"
    package_files fonts-dejavu-core
}

# The rules of fontconfig itself and of the faces' packages, as this system
# enables them: not the user's (50-user), the administrator's local file
# (51-local) or any other package's.
own_rules() {
    local link target owner
    for link in /etc/fonts/conf.d/*.conf; do
        case $(basename "$link") in 50-user.conf | 51-local.conf) continue ;; esac
        target=$(readlink -f "$link")
        owner=$(dpkg-query -S "$target" 2>/dev/null | cut -d: -f1) || continue
        case $owner in
        fontconfig-config | fonts-liberation2 | fonts-liberation | fonts-dejavu-core)
            printf '%s\t%s\n' "$(basename "$link")" "$target" ;;
        esac
    done
}

# One configuration: the folders and rules named, every file in the own
# faces' folders but those faces refused.
write_conf() {
    local conf=$1 faces=$2 folders=$3 rules=$4 face folder rule
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo '<fontconfig>'
        while read -r folder; do echo "  <dir>$folder</dir>"; done <<<"$folders"
        echo "  <cachedir>$dir/cache</cachedir>"
        while read -r rule; do
            [ -n "$rule" ] && echo "  <include>$rule</include>"
        done <<<"$rules"
        echo '  <selectfont><acceptfont>'
        while read -r face; do echo "    <glob>$face</glob>"; done <<<"$faces"
        echo '  </acceptfont><rejectfont>'
        while read -r folder; do echo "    <glob>$folder/*</glob>"; done < <(folders_of "$faces")
        echo '  </rejectfont></selectfont>'
        echo '</fontconfig>'
    } >"$conf"
    FONTCONFIG_FILE=$conf fc-cache >/dev/null
}

folders_of() {
    sed 's|/[^/]*$||' <<<"$1" | sort -u
}

# Rules named as in conf.d, in the order fontconfig reads them there.
by_name() {
    sort -t"$(printf '\t')" -k1,1 | cut -f2
}

faces=$(own_faces)
if [ "$(wc -l <<<"$faces")" -lt 2 ]; then
    echo "fontset.sh: the tests need fonts-liberation2 and fonts-dejavu-core" >&2
    exit 1
fi
own_folders=$(folders_of "$faces")
named_rules=$(own_rules)
rules=$(by_name <<<"$named_rules")

if [ "$mode" = own ]; then
    write_conf "$dir/fonts.conf" "$faces" "$own_folders" "$rules"
    exit 0
fi
if [ "$mode" = carried ]; then
    folder=$(cd "$3" && pwd)
    write_conf "$dir/carried.conf" "$(find "$folder" -name '*.ttf' | sort)" "$folder" "$rules"
    exit 0
fi
[ "$mode" = crowd ] || { echo "fontset.sh: own, carried or crowd, not $mode" >&2; exit 2; }

# Other faces a school's machine may have: DejaVu's extra faces, which lie
# in the folder of the package's own; Liberation 1, which claims the
# Liberation family names; URW base35, Droid Sans Fallback and Noto, each
# with the rules it brings.
crowd_packages=(fonts-dejavu-extra fonts-liberation fonts-urw-base35 fonts-droid-fallback
    fonts-noto-core)
# Where this release's fonts-liberation holds Liberation 2, Debian 12's is
# taken from the archive by its name and hash.
liberation1_pool=pool/main/f/fonts-liberation/fonts-liberation_1.07.4-11_all.deb
liberation1_sha256=efd381517f958b01969343634ffcbdd60056be7779af84c6f53a005090430204

# The packages are kept in the user's cache, one folder a release, so that
# every build tree and run of this machine downloads them once; each comes
# in through a folder of its own and a rename, so that a run beside this one
# finds a package whole or not at all.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
debs=${XDG_CACHE_HOME:-$HOME/.cache}/matematika/crowd-$release
mkdir -p "$debs" 2>/dev/null && [ -w "$debs" ] || debs=$dir/debs
mkdir -p "$debs"
incoming=$(mktemp -d "$debs/incoming.XXXXXX")
trap 'rm -rf "$incoming"' EXIT
cached() {
    ls "$debs/$1"_*.deb >/dev/null 2>&1
}
(
    cd "$incoming"
    for package in "${crowd_packages[@]}"; do
        cached "$package" && continue
        apt-get download -q -o APT::Sandbox::User=root "$package" >/dev/null 2>&1 ||
            { echo "fontset.sh: apt-get download $package failed" >&2; exit 1; }
        if [ "$package" = fonts-liberation ]; then
            case $(dpkg-deb -f fonts-liberation_*.deb Version) in
            1:1.*) ;;
            *) rm -f fonts-liberation_*.deb ;;
            esac
        fi
    done
    if ! cached fonts-liberation && ! ls fonts-liberation_*.deb >/dev/null 2>&1; then
        /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file \
            "${MATEMATIKA_MIRROR:-http://deb.debian.org/debian}/$liberation1_pool" \
            fonts-liberation_1.07.4-11_all.deb "SHA256:$liberation1_sha256" >/dev/null
    fi
    for deb in ./*.deb; do
        if [ -e "$deb" ]; then
            mv "$deb" "$debs/"
        fi
    done
)
rm -rf "$dir/crowd"
for package in "${crowd_packages[@]}"; do
    dpkg-deb -x "$(ls "$debs/$package"_*.deb | sort -V | tail -1)" "$dir/crowd"
done
if ! fc-query -f '%{fontversion}\n' "$dir"/crowd/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf |
    awk '{ exit !($1 < 131072) }'; then
    echo "fontset.sh: the crowd's fonts-liberation holds no Liberation 1" >&2
    exit 1
fi
crowd_folders=$(find "$dir/crowd/usr/share/fonts" -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.t1' -o -name '*.pfb' \) \
    -printf '%h\n' | sort -u)
# The rules a package enables are its links in conf.d, into the system's
# folders, which here lie in the crowd's.
crowd_rules=$(for link in "$dir"/crowd/etc/fonts/conf.d/*.conf; do
    [ -L "$link" ] || continue
    target=$(readlink "$link")
    case $target in /*) target=$dir/crowd$target ;; *) target=$(dirname "$link")/$target ;; esac
    if [ -e "$target" ]; then
        printf '%s\t%s\n' "$(basename "$link")" "$(readlink -f "$target")"
    fi
done)
# Those links point into the system, where nothing of the crowd lies; left
# dangling, they would read as files no one may write.
find "$dir/crowd" -xtype l -delete
all_rules=$(printf '%s\n%s\n' "$named_rules" "$crowd_rules" | grep . | by_name)
write_conf "$dir/crowd.conf" "$faces" "$(printf '%s\n%s' "$own_folders" "$crowd_folders")" "$all_rules"
# The program's families lie, on such a system, in the package folders of
# Debian's layout: the crowd's DejaVu and Liberation folders are those.
{
    printf '%s\n' "$own_folders"
    printf '%s\n' "$crowd_folders" | grep -E '/truetype/(dejavu|liberation2?)$'
} >"$dir/crowd-folders"
