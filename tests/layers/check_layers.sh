#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a higher layer, or when a folder above the
# runtime core includes another folder's internal header, naming the file and line.
# Usage: check_layers.sh [--public-only "<folders>"] [--below "<lower>:<upper> ..."] <source dir>
# <layer> <layer> ..., bottom layer first, each layer a quoted list of its top folders
# ("app patcher outside").
# A folder may include its own layer's folders, the layers below and include/ (plain names);
# include/ itself only include/. A path that climbs out with "../" is refused everywhere, since
# it would step around the check.
# The --public-only folders ("hosting browser ... modules") include, of every other top folder,
# only public headers: never a "_internal.h", nor a public header that brings one in.
# A --below pair "graphics:ui" puts the first folder under the second within their layer: the
# first includes nothing of the second, though the second may include the first.
set -euo pipefail
public_only=""
below=""
while [ "${1:-}" = --public-only ] || [ "${1:-}" = --below ]; do
    if [ "$1" = --public-only ]; then public_only=$2; else below=$2; fi
    shift 2
done
source_dir=$1
shift

declare -A rank
level=0
for layer in "$@"; do
    for folder in $layer; do rank[$folder]=$level; done
    level=$((level + 1))
done
known="${!rank[*]} $public_only include"

# One awk pass per folder: every quoted include whose first path part is a known folder of a
# higher rank, or a folder its --below pairs put above it, or any "../", is reported as file:line.
order_report() {
    for folder in "${!rank[@]}" include; do
        [ -d "$source_dir/$folder" ] || continue
        own=${rank[$folder]:--1}
        allowed=""
        for other in "${!rank[@]}"; do
            if [ "$folder" != include ] && [ "${rank[$other]}" -le "$own" ]; then
                allowed+=" $other"
            fi
        done
        above=""
        for pair in $below; do
            if [ "${pair%%:*}" = "$folder" ]; then above+=" ${pair#*:}"; fi
        done
        find "$source_dir/$folder" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) \
            -print0 | xargs -0 -r awk -v allowed="$allowed" -v above="$above" \
                -v known="${!rank[*]}" -v root="$source_dir/" '
            BEGIN {
                n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok[a[i]] = 1
                n = split(above, u, " "); for (i = 1; i <= n; i++) over[u[i]] = 1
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
                else if (line ~ /\// && (top in over))
                    printf "%s:%d: includes a folder above its own in its layer: %s\n", file,
                        FNR, line
            }'
    done
}

# One awk pass over every header, then over the public-only folders' sources. The headers give
# the include graph, so a public header that brings in an internal one (at any depth) is known;
# then every include of another top folder's header is checked against it.
internal_report() {
    [ -n "$public_only" ] || return 0
    local headers=() sources=() folder
    for folder in $known; do
        [ -d "$source_dir/$folder" ] || continue
        while IFS= read -r -d '' f; do headers+=("$f"); done \
            < <(find "$source_dir/$folder" -type f -name '*.h' -print0)
    done
    for folder in $public_only; do
        [ -d "$source_dir/$folder" ] || continue
        while IFS= read -r -d '' f; do sources+=("$f"); done \
            < <(find "$source_dir/$folder" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) \
                -print0)
    done
    [ ${#sources[@]} -gt 0 ] || return 0
    awk -v known="$known" -v root="$source_dir/" '
        function included(text) {
            sub(/^[^"]*"/, "", text); sub(/".*$/, "", text)
            return text
        }
        function top_of(name) { sub(/\/.*$/, "", name); return name }
        function internal(name) { return name ~ /_internal\.h$/ }
        BEGIN { n = split(known, k, " "); for (i = 1; i <= n; i++) folder[k[i]] = 1 }
        FNR == 1 {
            file = FILENAME; sub("^" root, "", file)
            dir = file; sub(/\/[^\/]*$/, "", dir)
        }
        phase == 1 && /^[ \t]*#[ \t]*include[ \t]*"/ {
            name = included($0)
            if (!(name ~ /\// && (top_of(name) in folder))) name = dir "/" name
            edges++; from[edges] = file; to[edges] = name
        }
        phase == 1 && FNR == 1 { header[file] = 1 }
        phase == 2 && FNR == 1 && !closed {
            # A header brings in an internal one when it includes one, or a header that does.
            closed = 1
            for (changed = 1; changed; ) {
                changed = 0
                for (e = 1; e <= edges; e++) {
                    if (from[e] in brings || !(to[e] in header)) continue
                    if (internal(to[e])) brings[from[e]] = to[e]
                    else if (to[e] in brings) brings[from[e]] = brings[to[e]]
                    else continue
                    changed = 1
                }
            }
        }
        phase == 2 && /^[ \t]*#[ \t]*include[ \t]*"/ {
            name = included($0)
            top = top_of(name)
            own = top_of(file)
            if (name !~ /\// || !(top in folder) || top == own) next
            if (internal(name))
                printf "%s:%d: includes another folder'"'"'s internal header: %s\n", file, FNR, name
            else if (name in brings)
                printf "%s:%d: includes %s, which brings in another folder'"'"'s internal header: %s\n",
                    file, FNR, name, brings[name]
        }' phase=1 "${headers[@]}" phase=2 "${sources[@]}"
}

report=$(order_report; internal_report)

if [ -n "$report" ]; then
    echo "$report" | sort
    echo "layers: $(echo "$report" | wc -l) include(s) break the layers"
    exit 1
fi
echo "layers: every include keeps to its layer and its folders' public headers"
