#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the one-file program FILE, as make-portable.sh built and checked it,
# into a .deb (Debian 11 to 13, Astra SE 1.7 and 1.8, Ubuntu 20.04 and newer)
# and an .rpm (ALT Education 10 and 11, RED OS 7.3 and 8, ROSA) beside it in
# build-portable/, with the menu entry, the icons and the manual pages of the
# Debian-built package (packaging/). Nothing is built again: both carry FILE
# byte for byte as /usr/bin/matematika. Their library dependencies are
# computed from FILE by each packaging's own tool: DEPENDS is what
# dpkg-shlibdeps gave in the Debian 11 root FILE was built in
# (make-portable.sh), and rpm's elfdeps reads FILE itself.
#
#   make-packages.sh FILE DEPENDS
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"
if [ $# -ne 2 ] || [ -z "$2" ]; then
    echo "usage: make-packages.sh FILE DEPENDS" >&2
    exit 2
fi
file=$1
depends=$2
build="$(cd "$(dirname "$file")" && pwd)"
install_packages dpkg-dev rpm git

app_id=io.github.matematika56.matematika
packaging="$project_root/packaging"
icons="$build/host/app/pictures/icon"
# The icon theme's sides, as the Debian-built package has them
# (matematika_icon_sides in cmake/prerender.cmake).
icon_sides=(16 24 32 48 64 128 256)
version="$(commit_version)"
git_here() {
    git -c safe.directory="$project_root" -C "$project_root" "$@"
}
commit_date="$(git_here log -1 --format=%cs HEAD)"
commit_rfc="$(git_here log -1 --format=%cD HEAD)"
commit_hash="$(git_here log -1 --format=%h HEAD)"
SOURCE_DATE_EPOCH="$(git_here log -1 --format=%ct HEAD)"
export SOURCE_DATE_EPOCH
maintainer="$(sed -n 's/^Upstream-Contact: //p' "$packaging/copyright")"
summary="$(sed -n 's/^set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "\(.*\)")$/\1/p' \
    "$packaging/CMakeLists.txt")"
description="$(sed -n '/^set(CPACK_PACKAGE_DESCRIPTION \[\[/,/\]\])$/p' "$packaging/CMakeLists.txt" |
    sed 's/^set(CPACK_PACKAGE_DESCRIPTION \[\[//; s/\]\])$//')"
homepage="$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$packaging/$app_id.metainfo.xml")"
[ -n "$maintainer" ] && [ -n "$summary" ] && [ -n "$description" ] && [ -n "$homepage" ] || {
    echo "packaging/ gives no maintainer, summary, description or home page" >&2
    exit 1
}

# Apt tells the two packages of one commit apart by their versions, which
# dpkg orders totally, so that one way between them is an upgrade and the
# other a downgrade. The one-file package is the one a classroom installs,
# so it ranks above the Debian-built package of its own commit, which it
# replaces as an upgrade; below that of any later commit (1.0.<n>+onefile <
# 1.0.<n+1>), which replaces it as an upgrade in turn. Back to the Debian-built
# package of the very same commit is the downgrade apt asks about (and which
# apt install -y refuses without --allow-downgrades): with one package name
# for both, one of the two ways is always a downgrade. Replaces and
# Conflicts would only serve two names.
deb_version="$version+onefile"
rpm_version="$version"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
doc="$tree/usr/share/doc/matematika"
install -D -m 755 "$file" "$tree/usr/bin/matematika"
install -D -m 644 "$packaging/$app_id.desktop" "$tree/usr/share/applications/$app_id.desktop"
for side in "${icon_sides[@]}"; do
    install -D -m 644 "$icons/$side.png" \
        "$tree/usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png"
done
install -D -m 644 "$project_root/app/assets/icon.svg" \
    "$tree/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
# The manual pages name the version and the commit's date, as
# packaging/CMakeLists.txt fills them in.
for page in matematika.1:man1 matematika.ru.1:ru/man1; do
    mkdir -p "$tree/usr/share/man/${page#*:}"
    sed -e "s/@matematika_commit_date@/$commit_date/g" -e "s/@matematika_version@/$version/g" \
        "$packaging/${page%%:*}" | gzip -9 -n >"$tree/usr/share/man/${page#*:}/matematika.1.gz"
done
install -D -m 644 "$packaging/copyright" "$doc/copyright"
# The faces the file carries, under their own licences (their Debian
# packages' copyright files).
faces=()
for licence in "$build"/LICENSE.*; do
    faces+=("${licence##*LICENSE.}.copyright")
    install -m 644 "$licence" "$doc/${faces[-1]}"
done
{
    printf 'matematika (%s) stable; urgency=medium\n\n' "$deb_version"
    printf '  * The one-file program, built from the commit %s.\n\n' "$commit_hash"
    printf ' -- %s  %s\n\n' "$maintainer" "$commit_rfc"
    cat "$packaging/changelog"
} | gzip -9 -n >"$doc/changelog.gz"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The .deb.
deb_tree="$scratch/deb"
cp -a "$tree" "$deb_tree"
mkdir -p "$deb_tree/DEBIAN" "$deb_tree/usr/share/lintian/overrides"
install -m 644 "$project_root/packaging/portable/lintian-overrides" \
    "$deb_tree/usr/share/lintian/overrides/matematika"
touch -d "@$SOURCE_DATE_EPOCH" "$deb_tree/usr/share/lintian/overrides"{,/matematika}
{
    echo "Package: matematika"
    echo "Version: $deb_version"
    echo "Architecture: amd64"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(du -sk --apparent-size "$deb_tree/usr" | cut -f1)"
    echo "Depends: $depends"
    # The screen readers' bridge talks to the accessibility bus, which the
    # program opens only where there is one.
    echo "Recommends: libdbus-1-3, at-spi2-core"
    echo "Section: education"
    echo "Priority: optional"
    echo "Description: $summary"
    sed 's/^/ /' <<<"$description"
} >"$deb_tree/DEBIAN/control"
(cd "$deb_tree" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' |
    xargs md5sum >DEBIAN/md5sums)
# Only the packages of the file beside it: those of earlier commits go.
rm -f "$build"/matematika_*+onefile_amd64.deb "$build"/matematika-*-1.x86_64.rpm
deb="$build/matematika_${deb_version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$deb_tree" "$deb" >/dev/null

# The .rpm, with rpm's own tools as Debian ships them. The file goes in as it
# is: nothing strips it, links its build id or splits debugging symbols off
# (the __os_install_post scripts, _build_id_links, debug_package), and the
# payload is gzip, which every rpm of those systems reads.
rpm_top="$scratch/rpm"
mkdir -p "$rpm_top"/{SPECS,BUILD,RPMS,BUILDROOT}
{
    echo "Name: matematika"
    echo "Version: $rpm_version"
    echo "Release: 1"
    echo "Summary: ${summary^}"
    echo "License: GPL-3.0-or-later"
    echo "Group: Education"
    echo "URL: $homepage"
    echo "Packager: $maintainer"
    echo "BuildArch: x86_64"
    # rtld(GNU_HASH), which elfdeps adds, names no library but a feature of
    # the loader that every glibc of those systems has.
    echo "%global __requires_exclude ^rtld[(]GNU_HASH[)]\$"
    echo
    echo "%description"
    echo "$description"
    echo
    echo "%install"
    echo "cp -a '$tree/.' %{buildroot}/"
    echo
    echo "%files"
    echo "%{_bindir}/matematika"
    echo "%{_datadir}/applications/$app_id.desktop"
    for side in "${icon_sides[@]}"; do
        echo "%{_datadir}/icons/hicolor/${side}x${side}/apps/$app_id.png"
    done
    echo "%{_datadir}/icons/hicolor/scalable/apps/$app_id.svg"
    echo "%{_mandir}/man1/matematika.1.gz"
    echo "%lang(ru) %{_mandir}/ru/man1/matematika.1.gz"
    echo "%dir %{_docdir}/matematika"
    echo "%license %{_docdir}/matematika/copyright"
    for face in "${faces[@]}"; do
        echo "%license %{_docdir}/matematika/$face"
    done
    echo "%doc %{_docdir}/matematika/changelog.gz"
    echo
    echo "%changelog"
    echo "* $(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%a %b %d %Y') $maintainer - $rpm_version-1"
    echo "- The one-file program, built from the commit $commit_hash."
} >"$rpm_top/SPECS/matematika.spec"
rpmbuild --quiet -bb "$rpm_top/SPECS/matematika.spec" \
    --define "_topdir $rpm_top" \
    --define "__os_install_post %{nil}" \
    --define "_build_id_links none" \
    --define "debug_package %{nil}" \
    --define "_binary_payload w9.gzdio" \
    --define "use_source_date_epoch_as_buildtime 1" \
    --define "clamp_mtime_to_source_date_epoch 1" \
    --define "_buildhost matematika" >/dev/null
rpm="$build/matematika-$rpm_version-1.x86_64.rpm"
install -m 644 "$rpm_top/RPMS/x86_64/matematika-$rpm_version-1.x86_64.rpm" "$rpm"
chown "$(id -u "$(caller_name)"):$(id -g "$(caller_name)")" "$deb" "$rpm"
echo "$deb"
echo "$rpm"
