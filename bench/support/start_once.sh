#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a benchmark program once, as the test suite does to see that it starts and runs in
# the build at hand: its first benchmark runs for as short a time as the library allows, in a
# home folder of its own that goes afterwards. Its figures mean nothing here.
# Usage: start_once.sh <benchmark program>
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export ZOL_HOME=$home TMPDIR=$home  # what it writes goes with the folder
# The benchmarks need no display: without one their start leaves alone the X server that the
# GUI tests beside it use. A name no server answers to, since with none at all the toolkit
# tries display :0, which on a shared machine may be someone else's.
export DISPLAY=:none
run() {
    "$@" >"$home/out" 2>&1 || {
        status=$?
        cat "$home/out"
        echo "$* ended with status $status"
        exit 1
    }
}
run "$1" --benchmark_list_tests
first=$(grep -m1 '^BM_' "$home/out" || true)
if [ -z "$first" ]; then
    cat "$home/out"
    echo "$1 lists no benchmark"
    exit 1
fi
run "$1" --benchmark_filter="^${first}\$" --benchmark_min_time=0.000001
if ! grep -q "^${first}" "$home/out"; then
    cat "$home/out"
    echo "$1 did not report $first"
    exit 1
fi
echo "$1: $first ran"
