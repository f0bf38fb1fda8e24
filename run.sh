#!/usr/bin/env bash
# Installs what Zol needs, builds it and runs zolrt. With a display it opens a patcher in a window
# that stays until the user quits (File > Quit, Ctrl+Q, or Ctrl+C in the terminal); with none it runs
# the counter example headless, which quits by itself. Arguments go to zolrt: a patcher file
# among them is opened instead of the example (./run.sh path/to/patch.zolpat), and --headless
# runs without windows even where there is a display.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup

# Paths relative to the checkout (and no working folder in the hash of debug builds), so a
# clone in another folder reuses the compiler cache; files built on the precompiled toolkit
# header are cached only with pch_defines.
export CCACHE_SLOPPINESS=time_macros,pch_defines CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build=build/run

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOL_SANITIZE=OFF \
    -DZOL_BUILD_TESTS=OFF -DZOL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target zol_program

# What to open, or the headless run where no display answers, is chosen by scripts/launch.
exec scripts/launch "$build/program/zolrt" "$@"
