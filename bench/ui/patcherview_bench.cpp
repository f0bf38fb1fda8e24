// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view: 1,000 create and free cycles of a windowless view of a patcher of ten boxes
   under 1 s, the live-view count back where it started; the event hook's begin and end around
   one event under 1 us. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/setup/view_setup.h"
#include "zol_atom.h"

namespace {

void BM_CreateAndFreeWindowlessViews(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = benchpatcher_new();
    for (int i = 0; i < 10; ++i) benchpatcher_addbox(patcher, 50.0 * i);
    t_atom args[2];
    atom_setobj(&args[0], patcher);
    atom_setsym(&args[1], gensym(""));  // no window
    const long before = patcherview_instances();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            void *view = object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args);
            object_free(view);
        }
    }
    state.counters["live_after"] = double(patcherview_instances() - before);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_CreateAndFreeWindowlessViews, "1,000 cycles under 1 s, live_after 0");
BENCHMARK(BM_CreateAndFreeWindowlessViews)->Unit(benchmark::kMillisecond);

void BM_EventHookBeginEnd(benchmark::State &state)
{
    patcherview_setup();
    int peer = 0;
    for (auto _ : state) {
        eventcontext_dispatchbegin(0, &peer);
        eventcontext_dispatchend();
    }
}
ZOL_BENCH_TARGET(BM_EventHookBeginEnd, "under 1 us per event");
BENCHMARK(BM_EventHookBeginEnd);

}  // namespace
