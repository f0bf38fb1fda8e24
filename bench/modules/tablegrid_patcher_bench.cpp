// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" module loaded by class name as a document loads it: a patcher whose grid
   box saved 100 × 1,000 cells, loaded from its text, and the box saving them again. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_loader.h"

namespace {

// Both benchmarks work on columns x rows = 100,000 cells. The saved text spells the two sizes out
// again as "cols" : 100 and "rows" : 1000, so a change here must be repeated there.
constexpr int columns = 100;
constexpr int rows = 1000;

const std::string &saved_patcher()
{
    // Built on the first call and kept, so the reference handed out stays valid for later loads.
    static const std::string text = [] {
        std::string cells;
        // An estimate, not a limit: a long cell such as ", [ 99, 999, 98901, 0.5 ]" takes 25
        // characters, and the string grows when it must.
        cells.reserve(columns * rows * 24);
        // Column 2, row 3 becomes ", [ 2, 3, 6, 0.5 ]": place first, then two values. The very
        // first cell goes without the comma, which keeps the array valid.
        for (int col = 0; col < columns; ++col)
            for (int row = 0; row < rows; ++row)
                cells += (cells.empty() ? "[ " : ", [ ") + std::to_string(col) + ", " +
                         std::to_string(row) + ", " + std::to_string(col * row) + ", 0.5 ]";
        return R"({ "patcher" : { "boxes" : [ { "box" : { "id" : "obj-1",
            "zolclass" : "vyx.tablegrid", "patching_rect" : [ 0, 0, 200, 200 ],
            "savemode" : 1, "cols" : 100, "rows" : 1000, "cellmap" : [ )" +
               cells + " ] } } ], \"lines\" : [ ] } }";
    }();
    return text;
}

// The caller frees the patcher, and must test it for null first.
t_object *load()
{
    const std::string &text = saved_patcher();
    return jpatcher_load_frombuffer("grid.zolpat", 0, text.c_str(), text.size(), 0, nullptr);
}

void BM_TablegridLoadCellmap(benchmark::State &state)
{
    for (auto _ : state) {
        t_object *patcher = load();
        if (!patcher) {
            state.SkipWithError("the patcher did not load");
            break;
        }
        // Freeing 100,000 cells stays out of the load time.
        state.PauseTiming();
        object_free(patcher);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TablegridLoadCellmap)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridLoadCellmap, "< 500 ms per patcher with a 100 x 1,000 cellmap");

void BM_TablegridSaveCellmap(benchmark::State &state)
{
    t_object *patcher = load();
    // The text holds a single box, so the patcher's first object is the grid's.
    t_object *box = patcher ? static_cast<t_object *>(
                                  object_attr_getobj(patcher, gensym("firstobject")))
                            : nullptr;
    t_object *grid = box ? jbox_get_object(box) : nullptr;
    if (!grid) state.SkipWithError("no grid box");
    for (auto _ : state) {
        if (!grid) break;
        // A fresh dictionary per pass means a "cellmap" found below came from this jsave.
        t_dictionary *d = dictionary_new();
        object_method(grid, gensym("jsave"), d);
        state.PauseTiming();
        bool saved = dictionary_hasentry(d, gensym("cellmap"));
        object_free(d);
        state.ResumeTiming();
        // An error is reported while timing runs: the framework refuses to resume after one.
        if (!saved) {
            state.SkipWithError("no cells saved");
            break;
        }
    }
    if (patcher) object_free(patcher);
}
BENCHMARK(BM_TablegridSaveCellmap)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridSaveCellmap, "< 300 ms per jsave of a 100 x 1,000 cellmap");

}  // namespace
