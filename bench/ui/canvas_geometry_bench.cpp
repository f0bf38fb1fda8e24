// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's geometry on a 5,000-box patcher: one canvas-size update under 5 ms; a selection
   of 2,000 boxes made from a list under 10 ms; the view's mode applied without animation
   under 50 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"

namespace {

// 5,000 boxes in rows of 100, 60 units apart, on a canvas of a window's size.
struct Fixture : BenchCanvas {
    Fixture() : BenchCanvas(5000, 100) {}
};

void BM_UpdateCanvasSize(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) f.canvas->updateCanvasSize();
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_UpdateCanvasSize, "under 5 ms");
BENCHMARK(BM_UpdateCanvasSize)->Unit(benchmark::kMillisecond);

// Every other box of the first 4,000 as a list of box atoms; the selection is emptied between
// runs (not timed).
void BM_SetBoxSelection(benchmark::State &state)
{
    Fixture f;
    std::vector<t_atom> atoms(2000);
    for (size_t i = 0; i < atoms.size(); ++i) atom_setobj(&atoms[i], f.boxes[i * 2]);
    for (auto _ : state) {
        f.canvas->setBoxSelection(long(atoms.size()), atoms.data());
        state.PauseTiming();
        f.canvas->getSelectedBoxes().deselectAll();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(atoms.size());
}
ZOL_BENCH_TARGET(BM_SetBoxSelection, "under 10 ms");
BENCHMARK(BM_SetBoxSelection)->Unit(benchmark::kMillisecond);

// Alternating between the unlocked and the locked view: every box and the layers change.
void BM_ApplyViewMode(benchmark::State &state)
{
    Fixture f;
    auto *view = reinterpret_cast<t_benchview *>(f.view);
    for (auto _ : state) {
        view->locked = char(!view->locked);
        f.canvas->applyViewMode(false);
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_ApplyViewMode, "under 50 ms");
BENCHMARK(BM_ApplyViewMode)->Unit(benchmark::kMillisecond);

}  // namespace
