#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a higher layer, naming the file and line.
# Usage: check_layers.sh <source dir> <layer> <layer> ..., bottom layer first, each layer a
# quoted list of its top folders ("app patcher outside"). A folder may include its own layer's
# folders, the layers below and include/ (plain names); include/ itself only include/. A path
# that climbs out with "../" is refused everywhere, since it would step around the check.
set -euo pipefail
source_dir=$1
shift

declare -A rank
level=0
for layer in "$@"; do
    for folder in $layer; do rank[$folder]=$level; done
    level=$((level + 1))
done

# One awk pass per folder: every quoted include whose first path part is a known folder of a
# higher rank, or any "../", is reported as file:line.
report=$(
    for folder in "${!rank[@]}" include; do
        [ -d "$source_dir/$folder" ] || continue
        own=${rank[$folder]:--1}
        allowed=""
        for other in "${!rank[@]}"; do
            if [ "$folder" != include ] && [ "${rank[$other]}" -le "$own" ]; then
                allowed+=" $other"
            fi
        done
        find "$source_dir/$folder" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) \
            -print0 | xargs -0 -r awk -v allowed="$allowed" -v known="${!rank[*]}" \
                -v root="$source_dir/" '
            BEGIN {
                n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok[a[i]] = 1
                n = split(known, k, " "); for (i = 1; i <= n; i++) layer[k[i]] = 1
            }
            /^[ \t]*#[ \t]*include[ \t]*"/ {
                line = $0
                sub(/^[^"]*"/, "", line); sub(/".*$/, "", line)
                top = line; sub(/\/.*$/, "", top)
                file = FILENAME; sub("^" root, "", file)
                if (line ~ /(^|\/)\.\.\//)
                    printf "%s:%d: climbs out of its folder: %s\n", file, FNR, line
                else if (line ~ /\// && (top in layer) && !(top in ok))
                    printf "%s:%d: includes a higher layer: %s\n", file, FNR, line
            }'
    done
)

if [ -n "$report" ]; then
    echo "$report" | sort
    echo "layers: $(echo "$report" | wc -l) include(s) break the layers"
    exit 1
fi
echo "layers: every include keeps to its layer"
