// SPDX-License-Identifier: GPL-3.0-or-later
/* Hover feedback: entering an outlet (marking it, starting the assistance delay, showing the
   connection hint) under 50 us; one fade step of a tinge and one pulse of the palette drop
   mark under 0.1 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/overlays/PaletteTargetComponent.h"
#include "ui/patcherview/overlays/TingeComponent.h"

namespace {

// The mouse slides between the two outlets of one box, an enter and a leave each time.
void BM_OutletEnter(benchmark::State &state)
{
    BenchCanvas f(20, 10, 10);
    BoxComponent *box = f.canvas->findBoxComponent(f.boxes[3]);
    int outlet = 0;
    for (auto _ : state) {
        f.canvas->setHoverPart(PatcherComponent::hoverOutlet, box, outlet);
        outlet ^= 1;
    }
    f.canvas->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
}
ZOL_BENCH_TARGET(BM_OutletEnter, "under 50 us");
BENCHMARK(BM_OutletEnter)->Unit(benchmark::kMicrosecond);

// One fade step of a kept tinge; a fresh tinge every ten steps so that none deletes itself.
void BM_TingeTick(benchmark::State &state)
{
    BenchCanvas f(20, 10);
    TingeComponent *tinge = nullptr;
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 10 == 0) {
            state.PauseTiming();
            if (tinge) f.canvas->fadeTinge(tinge, -1);
            tinge = f.canvas->addTinge({100, 100, 80, 20}, false, false, true);
            tinge->fadeOut();
            state.ResumeTiming();
        }
        tinge->timerCallback();
    }
    if (tinge) f.canvas->fadeTinge(tinge, -1);
}
ZOL_BENCH_TARGET(BM_TingeTick, "under 0.1 ms");
BENCHMARK(BM_TingeTick)->Unit(benchmark::kMicrosecond);

void BM_PaletteTargetTick(benchmark::State &state)
{
    BenchCanvas f(20, 10);
    f.canvas->showPaletteTarget(true, 200, 150);
    PaletteTargetComponent *target = f.canvas->getPaletteTarget();
    for (auto _ : state) target->timerCallback();
}
ZOL_BENCH_TARGET(BM_PaletteTargetTick, "under 0.1 ms");
BENCHMARK(BM_PaletteTargetTick)->Unit(benchmark::kMicrosecond);

}  // namespace
