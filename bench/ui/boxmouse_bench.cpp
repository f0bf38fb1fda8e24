// SPDX-License-Identifier: GPL-3.0-or-later
/* Box mouse handling on a large patcher: one pointer move over a box among 5,000 (hover part,
   inspector button) under 0.2 ms; a press, drag and release of a 200-box selection, the move
   being one undo step, under 20 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/mouse_events.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"

namespace {

juce::MouseEvent eventOn(BenchCanvas &f, BoxComponent *box, juce::Point<double> at,
                         juce::ModifierKeys mods)
{
    const juce::Point<float> local =
        box->getLocalPoint(f.canvas->getLayerHost(), f.canvas->mapFromPatcher(at)).toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    return gui_events::still_event(box, local, mods, 0.0f, now, 1);
}

juce::Point<double> middleOf(t_object *box)
{
    double r[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    return {r[0] + r[2] / 2, r[1] + r[3] / 2};
}

// Each move goes to another box, so the hover part and the inspector button change each time.
void BM_HoverMove(benchmark::State &state)
{
    BenchCanvas f(5000, 50);
    size_t i = 0;
    for (auto _ : state) {
        i = (i + 37) % f.boxes.size();
        BoxComponent *box = f.canvas->findBoxComponent(f.boxes[i]);
        box->mouseMove(eventOn(f, box, middleOf(f.boxes[i]), {}));
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_HoverMove, "under 0.2 ms");
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMicrosecond);

void BM_PressDragRelease(benchmark::State &state)
{
    BenchCanvas f(200, 20);
    std::vector<t_atom> atoms(f.boxes.size());
    for (size_t i = 0; i < f.boxes.size(); ++i) atom_setobj(&atoms[i], f.boxes[i]);
    f.canvas->setBoxSelection(long(atoms.size()), atoms.data());
    BoxComponent *box = f.canvas->findBoxComponent(f.boxes[0]);
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    double step = 10;
    for (auto _ : state) {
        step = -step;
        const juce::Point<double> at = middleOf(f.boxes[0]);
        box->mouseDown(eventOn(f, box, at, left));
        box->mouseDrag(eventOn(f, box, at + juce::Point<double>(step / 2, step / 2), left));
        box->mouseDrag(eventOn(f, box, at + juce::Point<double>(step, step), left));
        box->mouseUp(eventOn(f, box, at + juce::Point<double>(step, step), {}));
    }
    state.counters["boxes"] = double(f.canvas->getSelectedBoxes().getNumSelected());
}
ZOL_BENCH_TARGET(BM_PressDragRelease, "under 20 ms");
BENCHMARK(BM_PressDragRelease)->Unit(benchmark::kMillisecond);

}  // namespace
