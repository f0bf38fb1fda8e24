// SPDX-License-Identifier: GPL-3.0-or-later
/* Snapping among many boxes: one snap step of a dragged box among 2,000 boxes under 2 ms; one
   drop-position adjustment over the same canvas under 1 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/box/boxsnap.h"
#include "ui/patcherview/canvas/PatcherComponent.h"

namespace {

// 2,000 boxes in rows of 50; the dragged one sits between rows, near others' edges.
struct Fixture : BenchCanvas {
    Fixture() : BenchCanvas(2000, 50)
    {
        // Both snapping switches are turned on in the view itself; BM_SnapStep also asks for grid
        // and object snapping in the step it passes.
        auto *v = reinterpret_cast<t_benchview *>(view);
        v->gridsnap = 1;
        v->snaptoobjects = 1;
        anchor = boxes[1025];
        const double r[4] = {1501.5, 811.5, 50, 20};
        object_attr_setdouble_array(anchor, gensym("patching_rect"), 4, r);
        atom_setobj(&selected, anchor);
    }
    t_object *anchor = nullptr;
    t_atom selected;
};

void BM_SnapStep(benchmark::State &state)
{
    Fixture f;
    // The step is filled once before the loop, so only the snap call is timed. Its count of 1
    // matches the single atom that selected points to; that atom lives in the fixture, so f must
    // outlive s.
    boxsnap::Step s;
    s.patcher = f.patcher;
    s.view = f.view;
    s.count = 1;
    s.selected = &f.selected;
    s.anchor = f.anchor;
    s.flags = boxsnap::moveFlags;
    s.byMouse = true;
    s.grid = s.object = true;
    double moved = 0;
    for (auto _ : state) {
        const auto r = boxsnap::snap(s);
        // The sum is carried from pass to pass and handed to DoNotOptimize, so the result of every
        // snap counts as used.
        moved += r.dx1;
        benchmark::DoNotOptimize(moved);
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_SnapStep, "under 2 ms");
BENCHMARK(BM_SnapStep)->Unit(benchmark::kMillisecond);

void BM_DropAdjustment(benchmark::State &state)
{
    Fixture f;
    const juce::DragAndDropTarget::SourceDetails details(juce::var("bench drag"), nullptr, {});
    const auto start = f.canvas->getLocalPoint(f.canvas->getLayerHost(),
                                               f.canvas->mapFromPatcher({601.5, 401.5}));
    for (auto _ : state) {
        // Every pass starts from a fresh copy of the same point, so a position adjusted in one
        // pass cannot become the input of the next.
        juce::Point<int> at = start;
        f.canvas->adjustDropPosition(details, at);
        benchmark::DoNotOptimize(at);
    }
    // Guides are cleared once, after timing and while the canvas still exists.
    f.canvas->deleteAlignmentGuides();
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_DropAdjustment, "under 1 ms");
BENCHMARK(BM_DropAdjustment)->Unit(benchmark::kMillisecond);

}  // namespace
