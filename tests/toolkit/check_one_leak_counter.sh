#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when one of the toolkit's leak counters (LeakedObjectDetector<T>::getCounter()::counter)
# is private to the runtime library and defined again in another program of the build: the two
# copies then split one class's count, so objects made on one side and freed on the other show
# as leaked and as deleted twice (third_party/juce-visible/README.md). Counters of classes that
# only the library knows (in an anonymous namespace, inside a function) may stay private.
# Usage: check_one_leak_counter.sh <libZolAPI.so> <program or folder of programs>...
set -euo pipefail
library=$1
shift

counter='LeakedObjectDetector.*getCounterEvE7counter$'
# Mangled names of the counters an ELF file defines; with "local", only those it keeps private
# (nm's lower-case kinds of data, but not "u", a process-wide unique one, nor "v"/"w", weak ones).
counters() {
    nm --defined-only "$2" 2>/dev/null | awk -v want="$1" -v pattern="$counter" '
        $3 ~ pattern && $3 !~ /^_ZGV/ && (want != "local" || $2 ~ /^[bdgrs]$/) { print $3 }' |
        sort -u
}

all_in_library=$(counters all "$library")
if [ -z "$all_in_library" ]; then
    echo "no toolkit leak counter found in $library: not the runtime library, or stripped" >&2
    exit 1
fi
private=$(counters local "$library")

programs=()
for place in "$@"; do
    if [ -d "$place" ]; then
        while IFS= read -r -d '' file; do
            if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
                programs+=("$file")
            fi
        done < <(find "$place" -maxdepth 1 -type f -perm -u+x -print0 | sort -z)
    else
        programs+=("$place")
    fi
done
if [ ${#programs[@]} -eq 0 ]; then
    echo "no programs to compare with $library" >&2
    exit 1
fi

split=0
for program in "${programs[@]}"; do
    both=$(comm -12 <(echo "$private") <(counters all "$program"))
    [ -z "$both" ] && continue
    while IFS= read -r name; do
        echo "$(basename "$program"): $(echo "$name" | c++filt) is private to $(basename "$library") and defined again here"
        split=$((split + 1))
    done <<< "$both"
done
echo "${#programs[@]} programs compared with $(basename "$library")" \
     "($(echo "$all_in_library" | wc -l) counters, $(echo "$private" | grep -c . || true) private):" \
     "$split split"
[ "$split" -eq 0 ]
