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
# clone in another folder reuses the compiler cache.
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build=build/run

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOL_SANITIZE=OFF \
    -DZOL_BUILD_TESTS=OFF -DZOL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target zol_program

headless=0
document=0
for argument in "$@"; do
    case "$argument" in
        --headless) headless=1 ;;
        -*) ;;
        *) document=1 ;;
    esac
done

# A display that answers, not only a DISPLAY variable naming one.
if [ "$headless" -eq 0 ] && ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    if [ "$document" -eq 1 ]; then
        echo "run.sh: no display, so the patcher runs headless (its console below)"
        exec "$build/program/zolrt" --headless "$@"
    fi
    echo "run.sh: no display, so the counter example runs headless (its console below)"
    exec "$build/program/zolrt" --headless "$@" examples/counter.zolpat
fi

if [ "$document" -eq 1 ]; then
    exec "$build/program/zolrt" "$@"
elif [ "$headless" -eq 1 ]; then
    exec "$build/program/zolrt" "$@" examples/counter.zolpat
else
    exec "$build/program/zolrt" "$@" examples/route_select.zolpat
fi
