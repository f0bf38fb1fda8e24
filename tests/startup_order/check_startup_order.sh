#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when cmake/startup_order.ld no longer fits the code: scripts/startup_order writes it from
# a profiled start of a Release build, which the test build cannot repeat, so this checks what
# any build can show of a list that is out of date:
#   1. it is as the script writes it: each name once, in sorted order, the same names in the
#      pass of hot parts and the pass of rare parts;
#   2. every function it names is still a function of the library (a name renamed or removed
#      since the list was written is stale): the optimiser's copies ("name.constprop.0",
#      "name.isra.0", "name.part.0", "name.cold") count as their function, and the toolkit's
#      build-type marker as the marker of this build's type;
#   3. every step function of the start-up tables (the early, main and quit steps of
#      app/shell/startup.cpp), which every start runs, is in it: a step added since the list was
#      written is missing.
# Usage: check_startup_order.sh <startup_order.ld> <libZolAPI.so> <startup.cpp>
set -euo pipefail
list=$1
library=$2
startup=$3
export LC_ALL=C  # the script sorts by code point
failed=0

hot=$(sed -n 's/^    \*(\.text\.\([^ ]*\) \.text\.startup\.\1)$/\1/p' "$list")
rare=$(sed -n 's/^    \*(\.text\.unlikely\.\([^ ]*\))$/\1/p' "$list")
if [ -z "$rare" ]; then
    echo "$list: names no function"
    exit 1
fi
if [ "$hot" != "$rare" ]; then
    echo "$list: the pass of rare parts does not name the functions of the first pass"
    diff <(echo "$hot") <(echo "$rare") | head -20 || true
    failed=1
fi
if ! sort -u -c <<<"$rare" 2>/dev/null; then
    echo "$list: its names are not each once in sorted order:"
    diff <(echo "$rare") <(sort -u <<<"$rare") | head -20 || true
    failed=1
fi

# The library's functions, by name and by what their names read as in the source.
functions=$(nm --defined-only "$library" | awk 'NF == 3 && $2 ~ /^[tTwW]$/ { print $3 }' | sort -u)
marker='s/[0-9]+this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_(debug|release)_mode/MODE/'
missing=$(sed -E -e 's/(\.(constprop|isra|part)\.[0-9]+|\.cold)+$//' -e "$marker" <<<"$rare" | sort -u |
          comm -23 - <(sed -E "$marker" <<<"$functions" | sort -u))
if [ -n "$missing" ]; then
    echo "$list names $(wc -l <<<"$missing") functions the library no longer has" \
         "(run scripts/startup_order):"
    head -20 <<<"$missing"
    failed=1
fi

# Step functions: the second field of each {"name", function} row of the step tables.
steps=$(sed -n 's/^ *{"[^"]*", *\([A-Za-z_][A-Za-z0-9_]*\)}.*$/\1/p' "$startup" | grep -vx nullptr |
        sort -u)
if [ "$(wc -l <<<"$steps")" -lt 40 ]; then
    echo "$startup: found only $(wc -l <<<"$steps") start-up steps; has the table's form changed?"
    exit 1
fi
# Each step with the symbols of the library it reads as: a plain C function or one of the
# file's own, taking nothing.
found=$(paste <(echo "$functions") <(c++filt <<<"$functions") | awk -F'\t' '
    NR == FNR { want[$1] = 1; next }
    { name = $2; sub(/^\(anonymous namespace\)::/, "", name); sub(/\(\)$/, "", name) }
    name in want { print name "\t" $1 }' <(echo "$steps") -)
for step in $steps; do
    symbols=$(awk -F'\t' -v f="$step" '$1 == f { print $2 }' <<<"$found")
    if [ -z "$symbols" ]; then
        echo "start-up step $step is no function of $library"
        failed=1
        continue
    fi
    if ! grep -qxF -f <(echo "$symbols") <<<"$rare"; then
        echo "start-up step $step ($symbols) is missing from $list (run scripts/startup_order)"
        failed=1
    fi
done

[ "$failed" -eq 0 ] && echo "$list: $(wc -l <<<"$rare") functions, all in the library;" \
    "$(wc -w <<<"$steps") start-up steps, all listed"
exit "$failed"
