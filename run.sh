#!/usr/bin/env bash
# Installs what Zol needs, builds it and runs zolrt on the counter example patcher. Extra
# arguments go to zolrt (for example --headless).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup

# Paths relative to the checkout (and no working folder in the hash of debug builds), so a
# clone in another folder reuses the compiler cache.
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build=build/run

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOL_SANITIZE=OFF \
    -DZOL_BUILD_TESTS=OFF -DZOL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target zolrt zol_modules

exec "$build/bin/zolrt" "$@" examples/counter.zolpat
