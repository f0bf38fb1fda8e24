// SPDX-License-Identifier: GPL-3.0-or-later
/* The crash-recovery log: rewriting the log of a patcher with 200 unsaved steps, and a burst of
   pushes in one pass of the main loop, which must write the log once. Each benchmark prints
   its target beside its figure. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_prefs.h"

namespace {

t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

// One step of its own moving box to x.
void move_step(t_object *controller, t_object *box, int n)
{
    std::vector<t_atom> atoms(7);
    atom_setsym(&atoms[0], gensym("patching_rect"));
    atom_setlong(&atoms[1], 1);
    atom_setobj(&atoms[2], box);
    atom_setfloat(&atoms[3], n);
    atom_setfloat(&atoms[4], 10);
    atom_setfloat(&atoms[5], 40);
    atom_setfloat(&atoms[6], 20);
    std::string name = "Move " + std::to_string(n);  // distinct names: never merged
    jpatchercontroller_begintransaction(controller, name.c_str());
    t_atom result;
    object_method_typed(controller, gensym("setboxrect"), 7, atoms.data(), &result);
    jpatchercontroller_endtransaction(controller);
}

void BM_LogWriteOfTwoHundredSteps(benchmark::State &state)
{
    preferences_setsym("crashrecovery", gensym("Always"));
    t_object *patcher = benchpatcher_new();
    t_object *box = benchpatcher_addbox(patcher, 10);
    t_object *controller = controller_of(patcher);
    t_object *manager = jpatchercontroller_getundomanager(controller);
    for (int i = 1; i <= 200; ++i) move_step(controller, box, i);
    int64_t before = undolog_writecount();
    for (auto _ : state) undomanager_flushlog(manager);
    if (undolog_writecount() - before != state.iterations())
        state.SkipWithError("the log was not written");
    object_free(patcher);  // deletes its log
}
BENCHMARK(BM_LogWriteOfTwoHundredSteps)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_LogWriteOfTwoHundredSteps, "under 20 ms");

void BM_BurstOfPushesWritesOnce(benchmark::State &state)
{
    preferences_setsym("crashrecovery", gensym("Always"));
    t_object *patcher = benchpatcher_new();
    t_object *box = benchpatcher_addbox(patcher, 10);
    t_object *controller = controller_of(patcher);
    int n = 0;
    int64_t writes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) move_step(controller, box, ++n);
        int64_t before = undolog_writecount();
        sched_dequeue();  // one pass of the main loop's queue
        writes += undolog_writecount() - before;
        state.PauseTiming();
        jpatchercontroller_marksaved(patcher);  // keeps each burst's log the same size
        state.ResumeTiming();
    }
    state.counters["writes_per_burst"] =
        static_cast<double>(writes) / static_cast<double>(state.iterations());
    object_free(patcher);
}
BENCHMARK(BM_BurstOfPushesWritesOnce)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_BurstOfPushesWritesOnce, "writes_per_burst 1 for 10 pushes");

}  // namespace
