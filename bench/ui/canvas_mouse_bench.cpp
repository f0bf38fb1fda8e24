// SPDX-License-Identifier: GPL-3.0-or-later
/* Canvas mouse editing on a large patcher: one rubber-band step over 2,000 boxes and 3,000
   cords (Alt: cords too) under 5 ms; one sizing step of 200 boxes, one cord-update batch,
   under 5 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {

// Boxes in rows of 50, 60 units apart; a ring of cords through the first cords boxes.
struct Fixture : BenchCanvas {
    Fixture(int count, int cords) : BenchCanvas(count, 50, cords) {}
};

// The band alternates between half the patcher and all of it, so the selection changes.
void BM_RubberBandStep(benchmark::State &state)
{
    Fixture f(2000, 2000);
    // The ring gives one cord per box: 1,000 more through every other box.
    std::vector<t_object *> even;
    for (size_t i = 0; i < f.boxes.size(); i += 2) even.push_back(f.boxes[i]);
    benchpatcher_connectring(f.patcher, even.data(), int(even.size()));
    int made = 0;
    for (t_object *l = jpatcher_get_firstline(f.patcher); l; l = jpatchline_get_nextline(l)) {
        if (!f.canvas->findCordComponent(l)) f.canvas->addCordComponent(l);
        ++made;
    }
    const int origin = PatcherComponent::hostSize / 2;
    bool half = false;
    for (auto _ : state) {
        half = !half;
        const juce::Rectangle<int> band(origin, origin, half ? 1500 : 3000, half ? 800 : 1600);
        f.canvas->rubberBandSelect(true, band, false);
    }
    state.counters["boxes"] = double(f.boxes.size());
    state.counters["cords"] = double(made);
}
ZOL_BENCH_TARGET(BM_RubberBandStep, "under 5 ms");
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMillisecond);

void BM_SizingStep(benchmark::State &state)
{
    Fixture f(200, 200);
    f.canvas->beginSizing(f.boxes, 4);
    double d = 0;
    for (auto _ : state) {
        d = d > 20 ? 0 : d + 1;
        f.canvas->sizeStep(d, d);
    }
    f.canvas->endSizing();
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_SizingStep, "under 5 ms");
BENCHMARK(BM_SizingStep)->Unit(benchmark::kMillisecond);

}  // namespace
