// SPDX-License-Identifier: GPL-3.0-or-later
/* Moving and scaling boxes on a large canvas: one move step of 200 boxes with the cord batch
   under 5 ms; one scaling-frame drag event over 500 boxes and 500 cords under 10 ms; selecting
   all of 5,000 boxes, sizing handles included, under 100 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/mouse_events.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {

// Boxes in rows of 50, 60 units apart; a ring of cords through them, each with one bend.
constexpr double oneBend[2] = {100, 100};

// Adds to the canvas a ready list of its boxes as object atoms, the form in which the move and
// selection calls take them. Making it here keeps that work out of the timed loops.
struct Fixture : BenchCanvas {
    Fixture(int count, int cords) : BenchCanvas(count, 50, cords, oneBend)
    {
        for (t_object *b : boxes) {
            t_atom a;
            atom_setobj(&a, b);
            atoms.push_back(a);
        }
    }
    // One atom per box, in the order of boxes.
    std::vector<t_atom> atoms;
};

// The move is begun and ended outside the loop, so only the steps between are timed.
void BM_MoveStep(benchmark::State &state)
{
    Fixture f(200, 200);
    f.canvas->beginMoveBoxes(long(f.atoms.size()), f.atoms.data(), "Move", 0);
    double d = 0;
    for (auto _ : state) {
        // Runs through 1 to 21, then 0, and starts over, so no step repeats the offset of the one
        // before and the boxes do not drift far.
        d = d > 20 ? 0 : d + 1;
        f.canvas->moveBoxesBy(d, d);
    }
    f.canvas->endMoveBoxes();
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_MoveStep, "under 5 ms");
BENCHMARK(BM_MoveStep)->Unit(benchmark::kMillisecond);

// Holds one drag of the scaling frame open for the whole run and times only its drag events. The
// selection is made before the overlay is switched on, and the frame is fetched after that.
void BM_ScaleDragEvent(benchmark::State &state)
{
    Fixture f(500, 500);
    f.canvas->setBoxSelection(long(f.atoms.size()), f.atoms.data());
    f.canvas->toggleScalingOverlay();
    BoxScalingComponent *frame = f.canvas->getScalingOverlay();
    const auto src = juce::Desktop::getInstance().getMainMouseSource();
    // Four pixels inside the bottom right corner, to grab the frame there: a frame of 300 by 200
    // is pressed at 296, 196.
    const auto corner = frame->getLocalBounds().getBottomRight() - juce::Point<int>(4, 4);
    // Every event carries the same press point and press time, one second before its own time, so
    // the frame sees a single press continued.
    auto event = [&](juce::Point<int> at, bool dragged) {
        return gui_events::mouse_event(src, frame, at.toFloat(),
                                       juce::ModifierKeys::leftButtonModifier, 0.0f,
                                       juce::Time(2000000), corner.toFloat(), juce::Time(1999000),
                                       1, dragged);
    };
    frame->mouseDown(event(corner, false));
    int d = 0;
    for (auto _ : state) {
        // Cycles through 1 to 41 and skips 0, so each drag differs from the last and from the
        // press point.
        d = d > 40 ? 1 : d + 1;
        frame->mouseDrag(event(corner + juce::Point<int>(d, d), true));
    }
    // Lets go where the press began, after the timing has ended.
    frame->mouseUp(event(corner, true));
    state.counters["boxes"] = double(frame->boxCount());
    state.counters["cords"] = double(frame->cordCount());
}
ZOL_BENCH_TARGET(BM_ScaleDragEvent, "under 10 ms");
BENCHMARK(BM_ScaleDragEvent)->Unit(benchmark::kMillisecond);

// Times selecting from an empty selection on every pass; there are no cords, so none add to the
// cost.
void BM_SelectAllWithHandles(benchmark::State &state)
{
    Fixture f(5000, 0);
    for (auto _ : state) {
        f.canvas->setBoxSelection(long(f.atoms.size()), f.atoms.data());
        // Clearing is left out of the time, but it has to happen: otherwise later passes would
        // select boxes that are already selected.
        state.PauseTiming();
        f.canvas->setBoxSelection(0, nullptr);
        state.ResumeTiming();
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_SelectAllWithHandles, "under 100 ms");
BENCHMARK(BM_SelectAllWithHandles)->Unit(benchmark::kMillisecond);

}  // namespace
