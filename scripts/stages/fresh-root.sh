#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the suite on a machine that has nothing but Debian's base system:
# clones the commit under test into a minimal root of a release (trixie, the
# current stable one, unless another is named; see scripts/roots.sh) and
# runs the suite and the package's checks there, so that every package they
# need must come from the project's own install lists, and the compiler, Qt
# and validators are the release's. Then the package built here, on this
# machine's release, is installed in the root, started and purged.
#
#   scripts/stages/fresh-root.sh [release]
#
# The format and lint checks and the sanitizers look at the project's own
# code, which the host has checked; Orca under GNOME's bridge is the host's
# too: in the root it would prove nothing new.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
source "$project_root/scripts/roots.sh"
become_root_or "$@"

release="${1:-trixie}"
need_root "$release" "the suite in a fresh Debian $release root"
install_packages git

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

make_root "$release" "debian-$release"
clone_into_root "$commit"
cp "$package" "$root/tmp/"

echo "== debian $(cat "$root/etc/debian_version") ($release): the suite and the package of $commit"
started=$SECONDS
inside bash -c 'cd /src/matematika && scripts/stages/suite.sh -E "^desktop_orca_gnome$" &&
    scripts/stages/package.sh --once'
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
