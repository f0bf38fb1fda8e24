// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's find update over a patcher of 5,000 object boxes, in a real framed view, as it
   runs at idle: the patcher's find with the bar's text, the matches kept as boxes, the result
   labels written. Under 20 ms when no box matches (each box compared three ways) and when
   every box does (5,000 matches looked up by id). */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"

namespace {

struct FindFixture {
    FindFixture()
    {
        jwind_initclass();
        patcher = benchpatcher_new();
        benchpatcher_addrows(patcher, 5000, 50);
        view = jpatcher_newview(patcher, nullptr);
        if (view) object_attr_setlong(view, gensym("locked"), 0);
        drain();
    }
    ~FindFixture()
    {
        if (view) object_free(view);
        object_free(patcher);
    }
    static void drain()
    {
        for (int pass = 0; pass < 10; ++pass) sched_dequeue();
    }
    PatcherView *record() const { return reinterpret_cast<PatcherView *>(view); }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
};

void run_updates(benchmark::State &state, const char *text)
{
    if (!window_manager_connection::made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    FindFixture f;
    if (!f.view || !patcherview_frame(f.record())) {
        state.SkipWithError("no framed view");
        return;
    }
    object_method(f.view, gensym("setfindtext"), text);
    for (auto _ : state) {
        object_method(f.view, gensym("updatefind"));
        sched_dequeue();
    }
    state.counters["matches"] = double(f.record()->findcount);
}

void BM_FindUpdate5000BoxesNoMatch(benchmark::State &state)
{
    run_updates(state, "oscillator");
}
ZOL_BENCH_TARGET(BM_FindUpdate5000BoxesNoMatch, "under 20 ms, matches 0");
BENCHMARK(BM_FindUpdate5000BoxesNoMatch)->Unit(benchmark::kMillisecond);

void BM_FindUpdate5000BoxesAllMatch(benchmark::State &state)
{
    run_updates(state, "ZPBENCH");
}
ZOL_BENCH_TARGET(BM_FindUpdate5000BoxesAllMatch, "under 20 ms, matches 5000");
BENCHMARK(BM_FindUpdate5000BoxesAllMatch)->Unit(benchmark::kMillisecond);

}  // namespace
