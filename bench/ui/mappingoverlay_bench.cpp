// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter-mapping overlay painted over a canvas of 1,000 boxes, every other one with a
   mappable parameter and every fourth marked as mapped: the layout of the box lists, the tints,
   the outlines of the possible boxes, the markers and the veil. Target: under 16 ms (one frame
   at 60 Hz), software renderer. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"

namespace {

// The boxes that count as having a parameter. The hooks below are plain functions with no context
// of their own, so they share this set.
std::set<t_object *> &bench_mapped()
{
    static std::set<t_object *> s;
    return s;
}

// A box in the set stands in as its own parameter object; null means the box has none.
t_object *bench_paramobject(t_object *, t_object *box)
{
    return bench_mapped().count(box) ? box : nullptr;
}

t_symbol *bench_longname(t_object *, t_object *box)
{
    return bench_mapped().count(box) ? gensym("p") : nullptr;
}

// With include_unenabled set, boxes outside the set count as mappable too.
int32_t bench_ismappable(t_object *, t_object *box, int32_t include_unenabled)
{
    return bench_mapped().count(box) || include_unenabled;
}

// Ignores its arguments and alternates 1, 0, 1, 0 by call. Asked once for each of the 500 boxes in
// the set, it marks 250, one in four of the 1,000. The count carries on from one run to the next.
int32_t bench_hasmapping(t_object *, t_symbol *, t_symbol *)
{
    static int n = 0;
    return (++n & 1) != 0;
}

void BM_PaintMappingOverlay1000Boxes(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // Copied by value so the earlier hooks can be put back at the end. Starting the new table from
    // the same copy leaves the hooks not replaced here as they were.
    const t_jpatcher_paramhooks saved = *jpatcher_getparamhooks();
    t_jpatcher_paramhooks hooks = saved;
    hooks.box_paramobject = bench_paramobject;
    hooks.box_longname = bench_longname;
    hooks.box_ismappable = bench_ismappable;
    hooks.map_hasmapping = bench_hasmapping;
    jpatcher_setparamhooks(&hooks);
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, 1000, 40);
    // Indices 0, 2, up to 998: 500 boxes. The set is filled before the view is made, so the hooks
    // answer consistently from then on.
    for (size_t i = 0; i < boxes.size(); i += 2) bench_mapped().insert(boxes[i]);
    t_atom a;
    atom_setobj(&a, patcher);
    t_object *view =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    PatcherComponent *canvas = reinterpret_cast<PatcherView *>(view)->canvas;
    canvas->setSize(1280, 1024);
    for (t_object *b : boxes) {
        // A component is added only where the canvas has none yet, so no box gets two; the bounds
        // are then set for each.
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        canvas->findBoxComponent(b)->updateBounds();
    }
    ParameterMappingOverlay *overlay = canvas->getViewport()->getOverlay();
    overlay->setmappingmode(true, gensym("midi"), 1.0f, 0.2f, 0.2f);
    // Passing true moves the component to the end state of its animation, so the timed paints do
    // not catch the overlay halfway through a change.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(overlay, true);
    juce::Image image(juce::Image::ARGB, overlay->getWidth(), overlay->getHeight(), true,
                      juce::SoftwareImageType());
    for (auto _ : state) {
        // The image is not cleared between passes, so each paint blends over the previous one.
        juce::Graphics g(image);
        overlay->paint(g);
        benchmark::DoNotOptimize(image);
    }
    state.counters["boxes"] = double(canvas->getBoxComponents().size());
    state.counters["mapped"] = double(overlay->layout().mapped.size());
    object_free(view);
    object_free(patcher);
    // The set outlives this call, and its pointers are stale once the patcher is freed, so it is
    // emptied for the next run. The hooks are restored last, after the view and patcher that may
    // call them are gone.
    bench_mapped().clear();
    jpatcher_setparamhooks(&saved);
}
ZOL_BENCH_TARGET(BM_PaintMappingOverlay1000Boxes, "under 16 ms");
BENCHMARK(BM_PaintMappingOverlay1000Boxes)->Unit(benchmark::kMillisecond);

}  // namespace
