#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package built here, on this machine's release (scripts/make-deb.sh,
# as the package stage left it), on a fresh minimal root of another release:
# installed with apt, its window opened, and purged without a trace.
#
#   scripts/stages/package-install.sh RELEASE
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

if [ $# -ne 1 ]; then
    echo "usage: package-install.sh RELEASE" >&2
    exit 2
fi
release=$1
need_root "$release" "the package on Debian $release"
version="$(commit_version)"
package="$(compgen -G "$project_root/build-package/matematika_${version}_*.deb" | head -n 1 || true)"
if [ -z "$package" ]; then
    echo "No package of version $version in build-package/: scripts/stages/package.sh builds it" >&2
    exit 1
fi

make_root "$release" "package-$release"
cp "$package" "$root/tmp/"
inside apt-get update -qq
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    xvfb xauth xdotool >/dev/null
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

echo "== passed on Debian $(cat "$root/etc/debian_version") ($release)"
