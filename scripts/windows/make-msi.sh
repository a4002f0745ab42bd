#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the Windows program into a Windows Installer package, per machine
# (packaging/windows/matematika.wxs), with wixl:
#
#     scripts/windows/make-msi.sh PROGRAM ICON VERSION OUTPUT
#
# make-windows.sh packs build-windows/matematika.exe with the commit's
# version; the package's stage packs the same file with a lower one, to
# upgrade from.
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$project_root/scripts/setup.sh"

if [ $# -ne 4 ]; then
    echo "usage: scripts/windows/make-msi.sh PROGRAM ICON VERSION OUTPUT" >&2
    exit 2
fi
program=$1 icon=$2 version=$3 output=$4
install_packages wixl msitools

# The ProductCode names one version of the product: a name-based UUID (RFC
# 4122, version 5) of the version in the UpgradeCode's namespace, so that
# every version has its own and every build of one version the same.
upgrade_code=f430a1d1-7a02-44c1-96dd-3bd62d6910dd
grep -q "UpgradeCode=\"$upgrade_code\"" "$project_root/packaging/windows/matematika.wxs" || {
    echo "packaging/windows/matematika.wxs has another UpgradeCode than $upgrade_code" >&2
    exit 1
}
namespace="$(sed 's/-//g; s/../\\x&/g' <<<"$upgrade_code")"
hash="$({ printf '%b' "$namespace" && printf '%s' "$version"; } | sha1sum | cut -c1-32)"
variant=$(((0x${hash:16:1} & 3) | 8))
product_code="${hash:0:8}-${hash:8:4}-5${hash:13:3}-$(printf %x "$variant")${hash:17:3}-${hash:20:12}"

# wixl writes the tables' strings in the code page of WINDOWS_LANGUAGE, not
# the one the source names, and marks the database neutral, which Windows
# reads in the machine's own code page. Russian gives Windows-1251; the
# database is then marked as such, read back in the same language, so that
# every Windows reads the Cyrillic names alike. The desktop shortcut's
# condition is set here too, as wixl 0.101 takes no condition of a
# component: where DESKTOP=1 asks for it, and at every removal, as Windows
# Installer leaves a component whose condition is false where it is.
scratch="$(as_caller mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# wixl takes its sources from the folder it runs in.
as_caller cp "$program" "$scratch/matematika.exe"
as_caller cp "$icon" "$scratch/matematika.ico"
(cd "$scratch" && as_caller env WINDOWS_LANGUAGE=ru wixl --arch x64 --output package.msi \
    -D Version="$version" -D ProductCode="$product_code" \
    "$project_root/packaging/windows/matematika.wxs")
printf '\r\n\r\n1251\t_ForceCodepage\r\n' | as_caller tee "$scratch/_ForceCodepage.idt" >/dev/null
as_caller env WINDOWS_LANGUAGE=ru msibuild "$scratch/package.msi" -i "$scratch/_ForceCodepage.idt" \
    -q "UPDATE \`Component\` SET \`Condition\` = 'DESKTOP = 1 OR REMOVE' WHERE \`Component\` = 'DesktopShortcut'"
as_caller mv "$scratch/package.msi" "$output"
echo "$output"
