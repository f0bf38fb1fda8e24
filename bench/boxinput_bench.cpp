// SPDX-License-Identifier: GPL-3.0-or-later
/* Box input in a locked view of 5,000 boxes: one pointer move over a box, its hit test and the
   "mousemove" sent to the box's object, under 50 µs. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/bench_canvas.h"
#include "support/bench_target.h"
#include "ui/patcherview/canvas.h"
#include "zol_attr.h"

namespace {

juce::MouseEvent moveOn(BenchCanvas &f, BoxComponent *box, juce::Point<double> at)
{
    const juce::Point<float> local =
        box->getLocalPoint(f.canvas->getLayerHost(), f.canvas->mapFromPatcher(at)).toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local, {}, 0, 0,
                            0, 0, 0, box, box, now, local, now, 1, false);
}

void BM_LockedMoveDispatch(benchmark::State &state)
{
    BenchCanvas f(5000, 50);
    object_attr_setlong(f.view, gensym("locked"), 1);
    size_t i = 0;
    for (auto _ : state) {
        i = (i + 37) % f.boxes.size();
        double r[4] = {};
        object_attr_getdouble_array(f.boxes[i], gensym("patching_rect"), 4, r);
        BoxComponent *box = f.canvas->findBoxComponent(f.boxes[i]);
        box->mouseMove(moveOn(f, box, {r[0] + r[2] / 2, r[1] + r[3] / 2}));
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_LockedMoveDispatch, "under 50 us");
BENCHMARK(BM_LockedMoveDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
