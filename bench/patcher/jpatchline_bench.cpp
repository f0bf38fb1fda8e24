// SPDX-License-Identifier: GPL-3.0-or-later
/* Patch cords and the undo log: making 5,000 cords from their saved entries should take under
   5 ms and grow linearly; one outlet with 1,000 cords under 20 ms; "route" across a 1500 by
   1000 patcher of 200 boxes a median under 50 ms, never past its 1.5 s budget; 10,000 pushes
   in one pass of the main loop write the log once; writing a log of 1,000 steps under 50 ms.
   Each benchmark's label states its target. */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/editing/undo_internal.h"
#include "bench/support/bench_patcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {

// Times the making of patch cords, the routing of one cord, and the writing of the undo log. The
// two cord-making benchmarks free their cords with the clock stopped, so each round starts from
// unconnected boxes. The two log benchmarks fill the log through the same helper but reach the
// write differently: one lets a pass of the scheduler queue do it, the other asks the undo manager
// directly.
t_object *new_cord(t_object *patcher, t_dictionary *entry)
{
    t_atom atoms[2];
    atom_setobj(&atoms[0], patcher);
    atom_setobj(&atoms[1], entry);
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatchline"), 2, atoms));
}

// The dictionary is needed only while the box is made, so it is freed here and the caller gets
// just the box.
t_object *box_at(t_object *patcher, double x, double y)
{
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "zpbench", x, y);
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box;
}

// N boxes in a row and the N cords of a ring between them, made from saved entries.
void BM_CordsFromEntries(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    t_object *patcher = benchpatcher_new();
    std::vector<t_symbol *> ids;
    // The ids are read back from the boxes because a saved entry names its two ends by id, not by
    // pointer.
    for (int i = 0; i < n; ++i)
        ids.push_back(object_attr_getsym(benchpatcher_addbox(patcher, i * 50.0), gensym("id")));
    std::vector<t_dictionary *> entries;
    for (int i = 0; i < n; ++i) {
        t_dictionary *d = dictionary_new();
        t_atom end[2];
        atom_setsym(&end[0], ids[size_t(i)]);
        atom_setlong(&end[1], 0);
        dictionary_appendatoms(d, gensym("source"), 2, end);
        // The remainder closes the ring: with n = 1000, entry 999 runs from box 999 to box 0. The
        // second atom stays 0 for both ends.
        atom_setsym(&end[0], ids[size_t((i + 1) % n)]);
        dictionary_appendatoms(d, gensym("destination"), 2, end);
        entries.push_back(d);
    }
    // Sized before the loop, so no growth of the vector is timed; each round overwrites the slots.
    std::vector<t_object *> cords(size_t(n), nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) cords[size_t(i)] = new_cord(patcher, entries[size_t(i)]);
        state.PauseTiming();
        // Without this the next round would make the same cords a second time between the same
        // boxes. A slot is null where no cord was made, and is passed over.
        for (t_object *cord : cords)
            if (cord) object_free(cord);
        state.ResumeTiming();
    }
    // Every round reads the same entries, so they are freed only after the last one.
    for (t_dictionary *d : entries) object_free(d);
    object_free(patcher);
    // The 5,000 run carries the target; the 1,000 run is there for comparison and should take
    // about a fifth of its time.
    state.SetLabel(n >= 5000 ? "target: under 5 ms, linear" : "linear with 5,000");
}
BENCHMARK(BM_CordsFromEntries)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_OneOutletThousandCords(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    t_object *source = benchpatcher_addbox(patcher, 0);
    std::vector<t_object *> destinations;
    // All the cords leave outlet 0 of the one source, but each goes to a box of its own, so no two
    // cords are alike.
    for (int i = 0; i < 1000; ++i) destinations.push_back(box_at(patcher, i * 3.0, 100.0));
    std::vector<t_object *> cords(destinations.size(), nullptr);
    for (auto _ : state) {
        for (size_t i = 0; i < destinations.size(); ++i)
            cords[i] = jpatcher_connectboxes(patcher, source, 0, destinations[i], 0);
        state.PauseTiming();
        for (t_object *cord : cords)
            if (cord) object_free(cord);
        state.ResumeTiming();
    }
    object_free(patcher);
    state.SetLabel("target: under 20 ms");
}
BENCHMARK(BM_OneOutletThousandCords)->Unit(benchmark::kMillisecond);

// 200 boxes scattered over 1500 by 1000, a cord from the top left to the bottom right.
void BM_Route(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    // The fixed seed gives the same scatter each time this function runs, so the repetitions of
    // one build route through the same layout.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 1440), y(40, 940);
    t_object *source = box_at(patcher, 10, 0);
    t_object *destination = box_at(patcher, 1440, 970);
    // These 198 and the two end boxes make the 200. Their y starts between 40 and 940, while the
    // ends sit at 0 and 970.
    for (int i = 0; i < 198; ++i) box_at(patcher, x(random), y(random));
    t_object *cord = jpatcher_connectboxes(patcher, source, 0, destination, 0);
    int64_t over = 0;
    for (auto _ : state) {
        t_atom rv;
        object_method_typed(cord, gensym("route"), 0, nullptr, &rv);
        if (atom_getlong(&rv) != 0) ++over;  // fell back to lineup
    }
    // A total over all iterations of a run, not a share of them.
    state.counters["fallbacks"] = double(over);
    object_free(patcher);
    state.SetLabel("target: median under 50 ms, never past 1.5 s");
}
// The target is a median, which the library works out over the five repetitions; only the
// aggregates are printed.
BENCHMARK(BM_Route)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void record_steps(t_object *controller, int n)
{
    t_symbol *message = gensym("zpbenchedit");
    for (int i = 0; i < n; ++i) {
        // Neighbouring steps never share a name: i = 2 is "Resize" and i = 3 is "Move". With an
        // even n this also holds from one call to the next.
        jpatchercontroller_begintransaction(controller, (i % 2) ? "Move" : "Resize");
        // The open step has to be fetched between begin and end, as it is the one this transaction
        // will close.
        t_object *step = jpatchercontroller_getopenstep(controller);
        t_atom args[3];
        atom_setsym(&args[0], gensym("obj-1"));
        atom_setlong(&args[1], i);
        atom_setfloat(&args[2], i * 0.5);
        // Both commands get an invocation of their own built from the same atoms; for i = 3 these
        // are obj-1, 3 and 1.5.
        undoable_command_add(step, 0, invocation_new(controller, message, 3, args), 0, nullptr,
                             nullptr);
        undoable_command_add(step, 1, invocation_new(controller, message, 3, args), 0, nullptr,
                             nullptr);
        jpatchercontroller_endtransaction(controller);
    }
}

// Callers free only the patcher, never the controller returned here.
t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

void BM_TenThousandPushesOneWrite(benchmark::State &state)
{
    preferences_setsym("crashrecovery", gensym("Always"));
    t_object *patcher = benchpatcher_new();
    t_object *controller = controller_of(patcher);
    int64_t writes = 0;
    for (auto _ : state) {
        // The counter is a running total, so the writes made before this pass are subtracted.
        int64_t before = undolog_writecount();
        // Each step names itself apart, so no two fall into one.
        record_steps(controller, 10000);
        // Runs the queued work by hand, as a pass of the main loop would. The count must be read
        // after it, or the deferred write would be missed.
        sched_dequeue();
        writes = undolog_writecount() - before;
    }
    state.counters["writes per pass"] = double(writes);
    object_free(patcher);
    state.SetLabel("target: one write per pass");
}
// One iteration is fixed because the count is assigned, not summed, and because another would add
// 10,000 more steps to the same log.
BENCHMARK(BM_TenThousandPushesOneWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteLogOfThousandSteps(benchmark::State &state)
{
    preferences_setsym("crashrecovery", gensym("Always"));
    t_object *patcher = benchpatcher_new();
    t_object *controller = controller_of(patcher);
    // The steps are recorded once, off the clock; each iteration then flushes the same log with no
    // new step in between.
    record_steps(controller, 1000);
    t_object *manager = jpatchercontroller_getundomanager(controller);
    for (auto _ : state) undomanager_flushlog(manager);
    object_free(patcher);
    state.SetLabel("target: under 50 ms");
}
BENCHMARK(BM_WriteLogOfThousandSteps)->Unit(benchmark::kMillisecond);

}  // namespace
