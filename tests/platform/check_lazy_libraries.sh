#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when libZolAPI.so still links a library that it should open on first use, naming the
# functions that keep it linked: they are missing from platform/lazylib_symbols.txt.
# Usage: check_lazy_libraries.sh <libZolAPI.so> <lazylib_symbols.txt>
set -euo pipefail
library=$1
symbols=$2

needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
lazy=$(grep -v '^#' "$symbols" | awk 'NF {print $1}' | sort -u)
failed=0
for name in $lazy; do
    if grep -qx "$name" <<<"$needed"; then
        path=$(ldd "$library" | awk -v name="$name" '$1 == name {print $3}')
        missing=$(comm -12 \
            <(nm -D --undefined-only "$library" | awk '{print $2}' | sed 's/@.*//' | sort -u) \
            <(nm -D --defined-only "$path" | awk '{print $3}' | sed 's/@.*//' | sort -u) |
            tr '\n' ' ')
        echo "$library links $name for: $missing"
        failed=1
    fi
done
exit $failed
