// SPDX-License-Identifier: GPL-3.0-or-later
/* A key press that no command takes, on a canvas of 2,000 boxes: in an unlocked view a plain
   letter goes through the patching keys, asks the application's key command table for both
   cases of the letter and is reported to the key listeners; in a locked view it only goes to
   the report. Each press follows a missed release of the same key, so the held-key list stays
   one entry long. Under 20 us. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"

namespace {

void pressUnused(benchmark::State &state, bool locked)
{
    BenchCanvas f(2000, 50);
    object_attr_setlong(f.view, gensym("locked"), locked ? 1 : 0);
    PatcherComponent::KeyEvent e;
    e.keyCode = 'Q';
    e.textCharacter = 'q';
    e.nativeKeyCode = 'Q';
    long used = 0;
    for (auto _ : state) used += f.canvas->keyPressed(e) ? 1 : 0;
    state.counters["used"] = double(used);
}

void BM_KeyPressNoCommand(benchmark::State &state)
{
    pressUnused(state, false);
}
ZOL_BENCH_TARGET(BM_KeyPressNoCommand, "under 20 us");
BENCHMARK(BM_KeyPressNoCommand)->Unit(benchmark::kMicrosecond);

void BM_KeyPressLockedView(benchmark::State &state)
{
    pressUnused(state, true);
}
ZOL_BENCH_TARGET(BM_KeyPressLockedView, "under 20 us");
BENCHMARK(BM_KeyPressLockedView)->Unit(benchmark::kMicrosecond);

}  // namespace
