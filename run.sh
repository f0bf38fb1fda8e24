#!/usr/bin/env bash
# Installs what Zol needs, builds it and runs zolrt on the bundled example patcher. Extra
# arguments go to zolrt (for example --headless).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup

export CCACHE_SLOPPINESS=time_macros
build=build/run

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOL_SANITIZE=OFF \
    -DZOL_BUILD_TESTS=OFF -DZOL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target zolrt

exec "$build/bin/zolrt" "$@" examples/hello.zolpat
