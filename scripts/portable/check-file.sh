#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the one-file program FILE runs where the systems it is made for
# can run it: no glibc symbol newer than GLIBC_2.28 (those that would be are
# wrapped, scripts/portable/glibc-2.28.c), and no library needed
# that is not part of glibc or of every X desktop (libX11, libxcb, fontconfig,
# FreeType).
#
#   check-file.sh FILE
set -euo pipefail
file=$1
newest_glibc=2.28
allowed='^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-x86-64\.so\.2|libxcb\.so\.1|libX11\.so\.6|libX11-xcb\.so\.1|libfontconfig\.so\.1|libfreetype\.so\.6)$'
failures=0

newest="$(objdump -T "$file" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -1)"
if [ -z "$newest" ]; then
    echo "FAIL: $file names no glibc version at all" >&2
    failures=$((failures + 1))
elif [ "$(printf '%s\n' "$newest" "$newest_glibc" | sort -V | tail -1)" != "$newest_glibc" ]; then
    echo "FAIL: $file needs GLIBC_$newest, newer than GLIBC_$newest_glibc:" >&2
    objdump -T "$file" | sed -n 's/.*[( ]GLIBC_\([0-9.]*\))\{0,1\} *\(.*\)$/\1 \2/p' |
        while read -r version symbol; do
            [ "$(printf '%s\n' "$version" "$newest_glibc" | sort -V | tail -1)" = "$newest_glibc" ] ||
                echo "    $symbol (GLIBC_$version)" >&2
        done
    failures=$((failures + 1))
fi
needed="$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
while read -r library; do
    if ! grep -Eq "$allowed" <<<"$library"; then
        echo "FAIL: $file needs $library, which a system without Qt may lack" >&2
        failures=$((failures + 1))
    fi
done <<<"$needed"
[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$file"): $(($(stat -c %s "$file") / 1024)) KiB, newest GLIBC_$newest, needs $(tr '\n' ' ' <<<"$needed")"
