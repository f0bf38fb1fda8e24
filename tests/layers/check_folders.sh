#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a folder of the source tree holds more files directly than a newcomer can scan
# (include/ aside: one header per family), or when the README's Layout does not name it.
# Usage: check_folders.sh <source dir> [most files in a folder, default 60]
# A folder is named when "`<its name>/`" stands in the Layout section. Test folders mirror the
# code and each plug-in module has a folder of its own, so below tests/ and modules/ (and in the
# data folders: corpora, toolkit wrappers) only the first level is checked by name.
set -euo pipefail
source_dir=$1
most=${2:-60}
cd "$source_dir"

# build/ (where the scripts build) and other build folders made inside the checkout are not
# the source's.
builds=()
while IFS= read -r cache; do builds+=("${cache%/CMakeCache.txt}"); done \
    < <(find . -maxdepth 3 -name CMakeCache.txt -not -path './.git/*')
in_build() {
    local b
    for b in "${builds[@]}"; do case "./$1/" in "$b"/*) return 0 ;; esac; done
    return 1
}

layout=$(awk '/^## Layout/ { on = 1; next } /^## / { on = 0 } on' README.md)
report=""
while IFS= read -r -d '' folder; do
    folder=${folder#./}
    in_build "$folder" && continue
    count=$(find "$folder" -maxdepth 1 -type f | wc -l)
    if [ "$folder" != include ] && [ "$count" -gt "$most" ]; then
        report+="$folder: $count files directly (at most $most)"$'\n'
    fi
    case "$folder" in
        tests/*/* | modules/*/* | fuzz/corpus/* | third_party/juce-visible/* | modules/*) ;;
        *)
            name=${folder##*/}
            if ! grep -qF "\`$name/\`" <<< "$layout"; then
                report+="$folder: not named in the README's Layout"$'\n'
            fi
            ;;
    esac
done < <(find . -mindepth 1 -type d \( -name .git -o -name .ci -o -path ./build \) -prune -o \
             -type d -print0)

if [ -n "$report" ]; then
    printf '%s' "$report"
    echo "folders: $(printf '%s' "$report" | wc -l) problem(s)"
    exit 1
fi
echo "folders: every folder named in the Layout, none over $most files"
