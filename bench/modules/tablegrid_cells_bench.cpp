// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's own cell store at a million cells: random lookups through the location index and
   one walk over every cell in creation order. */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/bench_target.h"
#include "modules/vyx.tablegrid/functionblock.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "zol_sysmem.h"

namespace {

constexpr int side = 1000;

/* A grid record holding a dense side × side store, made once for every run. */
struct DenseGrid {
    DenseGrid()
    {
        x = reinterpret_cast<tablegrid *>(sysmem_newptrclear(sizeof(tablegrid)));
        x->precision = 2;
        cells = functionblock_new(x, FB_CELLS);
        t_atom a;
        for (int col = 0; col < side; ++col) {
            for (int row = 0; row < side; ++row) {
                atom_setlong(&a, col * side + row);
                cells->operations.setcell(cells, col, row, 1, &a);
            }
        }
    }
    tablegrid *x;
    functionblock *cells;
};

DenseGrid &dense()
{
    static DenseGrid *grid = new DenseGrid;  // kept for the whole run
    return *grid;
}

void BM_TablegridRandomGetcell(benchmark::State &state)
{
    functionblock *cells = dense().cells;
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> places(4096);
    for (auto &p : places) p = {int(random() % side), int(random() % side)};
    size_t i = 0;
    for (auto _ : state) {
        auto [col, row] = places[i++ & 4095];
        benchmark::DoNotOptimize(cells->operations.getcell(cells, col, row));
    }
}
BENCHMARK(BM_TablegridRandomGetcell);
ZOL_BENCH_TARGET(BM_TablegridRandomGetcell, "< 2 us per lookup, 1,000 x 1,000 cells");

void BM_TablegridWalkAll(benchmark::State &state)
{
    functionblock *cells = dense().cells;
    for (auto _ : state) {
        int n = 0;
        for (void *h = cells->operations.first(cells); h; h = cells->operations.next(cells, h))
            ++n;
        if (n != side * side) state.SkipWithError("the walk missed cells");
    }
}
BENCHMARK(BM_TablegridWalkAll)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridWalkAll, "< 100 ms per first/next walk over 1,000,000 cells");

}  // namespace
