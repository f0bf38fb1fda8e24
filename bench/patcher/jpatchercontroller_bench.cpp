// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller and the patcher's geometry answers: a drag of 1,000 "setboxrect" sends
   in one transaction, the hit test and the nearest-box query over 5,000 boxes, and an empty
   transaction. Each benchmark prints its target beside its figure. */
#include <benchmark/benchmark.h>

#include <vector>

#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/editing/undo_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

// Times edits sent to a patcher's controller and geometry queries answered by the patcher. The two
// edit benchmarks reach the controller through the patcher's "controller" attribute and put their
// work between a begin and an end call. The two query benchmarks share a 5,000-box grid and leave
// it unchanged while the clock runs. Setup and freeing stand outside the timed loops, and the drag
// also undoes its work off the clock.
t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

// A view that shows the patching rectangles, unlocked.
t_object *plain_view()
{
    // A function-local static, so the class is made and registered on the first call and reused by
    // later ones.
    static t_class *c = [] {
        t_class *made = class_new("zpbenchview", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// 5,000 boxes on a 100 by 50 grid, 60 apart.
t_object *grid_patcher()
{
    t_object *patcher = benchpatcher_new();
    for (int i = 0; i < 5000; ++i) {
        // The remainder gives the column and the integer division the row: i = 250 lands in column
        // 50, row 2, at (3000, 120). The last box, i = 4999, is at (5940, 2940).
        t_dictionary *d = benchpatcher_boxdictionary("newobj", "zpbench", (i % 100) * 60.0,
                                                     (i / 100) * 60.0);
        newobject_fromdictionary(patcher, d);
        object_free(d);
    }
    return patcher;
}

void BM_DragOfThousandMoves(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    t_object *box = benchpatcher_addbox(patcher, 10);
    t_object *controller = controller_of(patcher);
    // The first three atoms are the same for every send and are filled once; the last four are
    // rewritten inside the loop, so i = 7 sends 7, 7, 40, 20.
    std::vector<t_atom> atoms(7);
    atom_setsym(&atoms[0], gensym("patching_rect"));
    atom_setlong(&atoms[1], 1);
    atom_setobj(&atoms[2], box);
    t_atom result;
    for (auto _ : state) {
        jpatchercontroller_begintransaction(controller, "Drag");
        for (int i = 0; i < 1000; ++i) {
            atom_setfloat(&atoms[3], i);
            atom_setfloat(&atoms[4], i);
            atom_setfloat(&atoms[5], 40);
            atom_setfloat(&atoms[6], 20);
            object_method_typed(controller, gensym("setboxrect"), 7, atoms.data(), &result);
        }
        jpatchercontroller_endtransaction(controller);
        state.PauseTiming();
        // One undo is enough for the thousand sends because they share a transaction. It runs with
        // the clock stopped, so each iteration drags from the same start without the undo entering
        // the figure.
        object_method(controller, gensym("undo"));
        state.ResumeTiming();
    }
    object_free(patcher);
}
BENCHMARK(BM_DragOfThousandMoves)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_DragOfThousandMoves, "under 2 ms");

void BM_HitTestFiveThousand(benchmark::State &state)
{
    t_object *patcher = grid_patcher();
    t_object *view = plain_view();
    t_pt point{2970.0 + 10, 2940.0 + 10};  // inside a box near the middle
    int32_t part = 0, extra = 0;
    t_object *box = nullptr;
    for (auto _ : state) {
        // The answer comes back through the pointers, not the return value, which is why box is
        // what the next line keeps alive.
        object_method(patcher, gensym("hittest"), view, &point, &part, &box, &extra);
        benchmark::DoNotOptimize(box);
    }
    object_free(view);
    object_free(patcher);
}
BENCHMARK(BM_HitTestFiveThousand)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_HitTestFiveThousand, "under 1 ms");

void BM_NearestBoxFiveThousand(benchmark::State &state)
{
    t_object *patcher = grid_patcher();
    t_atom_long count = 0;
    t_atom *boxes = nullptr;
    // The list is fetched once, ahead of the loop, so only the search is timed. The array belongs
    // to this function, which must release it with sysmem_freeptr.
    jpatcher_allboxes(patcher, &count, &boxes);
    for (auto _ : state) {
        // Between boxes: no box under the point, so every box is measured.
        t_object *found = jpatcher_findboxnearpoint(patcher, nullptr, 2995.0, 2975.0, count, boxes);
        benchmark::DoNotOptimize(found);
    }
    sysmem_freeptr(boxes);
    object_free(patcher);
}
BENCHMARK(BM_NearestBoxFiveThousand)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_NearestBoxFiveThousand, "under 1 ms");

// Nothing is sent between begin and end, so the figure is the fixed cost that any transaction adds
// to its edits.
void BM_EmptyTransaction(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    t_object *controller = controller_of(patcher);
    for (auto _ : state) {
        jpatchercontroller_begintransaction(controller, "Nothing");
        jpatchercontroller_endtransaction(controller);
    }
    object_free(patcher);
}
BENCHMARK(BM_EmptyTransaction)->Unit(benchmark::kNanosecond);
ZOL_BENCH_TARGET(BM_EmptyTransaction, "under 1 us");

}  // namespace
