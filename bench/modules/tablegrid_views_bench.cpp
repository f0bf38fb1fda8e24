// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" box's view geometry: choosing the cell under a point and hit-testing a
   point in a view of a sparse 10,000 x 10,000 grid. The module's sources are compiled in, so
   its view operations can be called on the box the loaded module made. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "modules/vyx.tablegrid/views.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_loader.h"

namespace {

const char *const saved_patcher = R"({ "patcher" : { "boxes" : [ { "box" : { "id" : "obj-1",
    "zolclass" : "vyx.tablegrid", "patching_rect" : [ 0, 0, 600, 600 ], "savemode" : 1,
    "cols" : 10000, "rows" : 10000,
    "cellmap" : [ [ 1, 2, 7 ], [ 500, 500, "far" ], [ 9999, 9999, 1.5 ] ] } } ],
    "lines" : [ ] } })";

/* The grid of a patcher loaded once for the whole program, its view met in the patching
   rectangle. */
tablegrid *grid()
{
    static tablegrid *x = [] {
        std::string text = saved_patcher;
        t_object *patcher =
            jpatcher_load_frombuffer("grid.zolpat", 0, text.c_str(), text.size(), 0, nullptr);
        t_object *box = patcher ? static_cast<t_object *>(
                                      object_attr_getobj(patcher, gensym("firstobject")))
                                : nullptr;
        auto *made = box ? reinterpret_cast<tablegrid *>(jbox_get_object(box)) : nullptr;
        if (made && made->views) tablegrid_view_get(made->views, nullptr);
        return made;
    }();
    return x;
}

void BM_TablegridCellAt(benchmark::State &state)
{
    tablegrid *x = grid();
    if (!x || !tablegrid_view_first(x->views)) {
        state.SkipWithError("no grid view");
        return;
    }
    // The point lies on the current cell: the choice is measured, no selection follows.
    x->views->col = 1;
    x->views->row = 2;
    x->forceselect = 0;
    t_pt point = {70, 40};
    for (auto _ : state) tablegrid_view_cellat(x->views, nullptr, point, 0);
    if (x->views->col != 1 || x->views->row != 2) state.SkipWithError("another cell chosen");
}
BENCHMARK(BM_TablegridCellAt);
ZOL_BENCH_TARGET(BM_TablegridCellAt, "< 1 us per cell chosen under a point");

void BM_TablegridHitTest(benchmark::State &state)
{
    tablegrid *x = grid();
    if (!x || !tablegrid_view_first(x->views)) {
        state.SkipWithError("no grid view");
        return;
    }
    t_pt point = {300, 590};  // on the horizontal bar
    int32_t hit = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hit = tablegrid_view_hittest(x->views, nullptr,
                                                                               point));
    if (hit != 2) state.SkipWithError("the bar was not hit");
}
BENCHMARK(BM_TablegridHitTest);
ZOL_BENCH_TARGET(BM_TablegridHitTest, "< 1 us per hit test of a point");

}  // namespace
