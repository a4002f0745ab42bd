#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In a fresh minimal root of a Debian release, apt replaces the Debian-built
# package of this commit (build-package/, scripts/stages/package.sh) with the
# .deb of the one-file program (build-portable/, scripts/stages/portable.sh)
# and back, each with `apt install ./<package>.deb` as an administrator types
# it and answers apt's question.
#
#   packages-replace.sh RELEASE
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

if [ $# -ne 1 ]; then
    echo "usage: packages-replace.sh RELEASE" >&2
    exit 2
fi
release=$1
need_root "$release" "replacing one package of the program with the other"
version="$(commit_version)"
onefile_deb="$project_root/build-portable/matematika_${version}+onefile_amd64.deb"
debian_deb="$project_root/build-package/matematika_${version}_amd64.deb"
for package in "$onefile_deb" "$debian_deb"; do
    [ -f "$package" ] || {
        echo "No $package: scripts/stages/portable.sh and package.sh make them" >&2
        exit 1
    }
done

make_root "$release" "packages-$release"
inside apt-get update -qq
cp "$onefile_deb" "$debian_deb" "$root/tmp/"

# Installs ./PACKAGE with apt, which answers its own question where it asks
# one, and checks that matematika is then that package's version.
replace_with() {
    local package=$1 installed
    echo "== apt install ./$package"
    # apt asks before a downgrade, and goes on when the answer is yes.
    inside sh -c "cd /tmp && yes | DEBIAN_FRONTEND=noninteractive apt-get install -q ./$package" \
        >"$root/tmp/apt.log" 2>&1 || {
        cat "$root/tmp/apt.log" >&2
        echo "apt install ./$package failed" >&2
        return 1
    }
    grep -E '^[0-9]+ upgraded, ' "$root/tmp/apt.log" || true
    installed="$(inside dpkg-query -W -f='${Version}' matematika)"
    [ "matematika_${installed}_amd64.deb" = "$package" ] || {
        cat "$root/tmp/apt.log" >&2
        echo "after apt install ./$package, matematika $installed is installed" >&2
        return 1
    }
    echo "matematika $installed is installed"
}
replace_with "$(basename "$debian_deb")"
replace_with "$(basename "$onefile_deb")"
replace_with "$(basename "$debian_deb")"
replace_with "$(basename "$onefile_deb")"
echo "== apt replaced each package of $version with the other, both ways, on Debian $(cat "$root/etc/debian_version")"
