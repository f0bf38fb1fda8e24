#!/usr/bin/env bash
# Installs what Zol needs, builds it with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs the whole test suite through CTest (under a virtual X display when there is no display).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup

# Paths relative to the checkout (and no working folder in the hash of debug builds), so a
# clone in another folder reuses the compiler cache; files built on the precompiled toolkit
# header are cached only with pch_defines.
export CCACHE_SLOPPINESS=time_macros,pch_defines CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
build=build/test

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOL_SANITIZE=ON -DZOL_LINE_TABLES_ONLY=ON
cmake --build "$build" -j "$jobs"

cd "$build"
if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure -j "$jobs"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
fi
