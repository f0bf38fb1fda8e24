// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's command enablers as menus and toolbars ask them: 300 queries over the class
   commands in one toolkit event, with 500 boxes selected, under 1 ms; the selection is walked
   once for them all. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"

namespace {

void BM_ThreeHundredEnablersInOneEvent(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, 500, 50);
    t_atom args[2];
    atom_setobj(&args[0], patcher);
    atom_setsym(&args[1], gensym(""));  // no window
    auto *view = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    auto *x = reinterpret_cast<PatcherView *>(view);
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    // Selects all 500 boxes once, before the timing, so each event has the same full selection to
    // summarise.
    x->canvas->setBoxSelection(long(atoms.size()), atoms.data());
    using Enabler = void *(*)(t_object *, t_symbol *);
    std::vector<std::pair<t_symbol *, Enabler>> enablers;
    // Enablers are looked up here and later called directly, which keeps the search by name out of
    // the loop. A name without an enabler is left out, so the list may be shorter than the
    // thirteen names.
    for (const char *name : {"cut", "copy", "copycompressed", "paste", "clr", "dup",
                             "transform_object", "enablemidimapping", "enablekeymapping",
                             "midimap", "keymap", "enableformapping", "deletemapping"})
        if (method m = patcherview_commandenabler(gensym(name)))
            enablers.emplace_back(gensym(name), as_function<Enabler>(m));
    long walks = 0, events = 0;
    for (auto _ : state) {
        // The begin and end calls make the 300 queries one event. That is what lets them share a
        // single summary of the selection; with an event for each query the walk could not be
        // shared.
        eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_COMMAND, 0, nullptr);
        // Read after the event begins and compared after the last query: a changed serial means
        // that the selection was summarised within this event.
        const int32_t before = x->summaryserial;
        for (int i = 0; i < 300; ++i) {
            // Goes round the list: with all thirteen enablers, 300 queries are 23 full rounds and
            // one more call. The list must not be empty, as its size is the divisor.
            const auto &[name, enabler] = enablers[size_t(i) % enablers.size()];
            benchmark::DoNotOptimize(enabler(view, name));
        }
        // One more query in the same event, sent by name to the view and made before the serial is
        // compared, so it counts towards the shared walk too.
        object_method(view, gensym("reference_enable"), gensym("reference"));
        walks += x->summaryserial != before ? 1 : 0;
        ++events;
        eventcontext_end();
    }
    // The check avoids dividing by zero if the loop never ran.
    state.counters["walks_per_event"] = events ? double(walks) / double(events) : 0;
    state.counters["selected"] = x->summary.boxCount;
    // The view is freed before the patcher whose boxes it has selected.
    object_free(view);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_ThreeHundredEnablersInOneEvent, "300 queries under 1 ms, 1 walk per event");
BENCHMARK(BM_ThreeHundredEnablersInOneEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
