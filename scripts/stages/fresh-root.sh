#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the suite on a machine that has nothing but Debian's base system:
# clones the commit under test into a minimal root of a release (trixie, the
# current stable one, unless another is named; see scripts/roots.sh) and
# runs the suite and the package's checks there, so that every package they
# need must come from the project's own install lists, and the compiler, Qt
# and validators are the release's.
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

# Under sudo the clone is another user's, which git only reads when told so.
project_git() {
    git -c safe.directory="$project_root" -C "$project_root" "$@"
}
commit="$(project_git rev-parse HEAD)"
if [ -n "$(project_git status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not tested; the root gets commit $commit" >&2
fi

make_root "$release" "debian-$release"
clone_into_root "$commit"
# The release's own compiler cache, kept on this machine between runs.
cache="$(getent passwd "$(caller_name)" | cut -d: -f6)/.cache/matematika/ccache-$release"
as_caller mkdir -p "$cache"
bind_into_root "$cache" /root/.cache/ccache
# And the other faces the suite draws beside, downloaded once.
crowd="$(dirname "$cache")/crowd-$release"
as_caller mkdir -p "$crowd"
bind_into_root "$crowd" "/root/.cache/matematika/crowd-$release"

echo "== debian $(cat "$root/etc/debian_version") ($release): the suite and the package of $commit"
started=$SECONDS
inside bash -c 'cd /src/matematika && scripts/stages/suite.sh -E "^desktop_orca_gnome$" &&
    scripts/stages/package.sh --once'
echo "== the suite in the root took $((SECONDS - started)) s"
qt="$(inside dpkg-query -W -f='${Version}' qt6-base-dev)"
echo "== passed on Debian $(cat "$root/etc/debian_version") ($release), Qt $qt"
