// SPDX-License-Identifier: GPL-3.0-or-later
/* The table's rows: filling, finding and batch-removing rows of a large index map, and one
   change told to four views. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/data/containers/indexmap.h"
#include "ui/dataview/jdataview.h"

namespace {

constexpr intptr_t ROWS = 100000;

// Makes up an address for a row: id(1) is 16, id(2) is 32. Numbers start at 1, as id(0) would be
// null. Nothing is stored there.
void *id(intptr_t n)
{
    return reinterpret_cast<void *>(n * 16);  // aligned like the pointers clients use
}

// Holds id(1) up to id(ROWS) in order; the caller frees the map.
t_indexmap *filled()
{
    t_indexmap *x = indexmap_new();
    for (intptr_t n = 1; n <= ROWS; ++n) indexmap_append(x, id(n));
    return x;
}

void BM_IndexMapAppend100k(benchmark::State &state)
{
    for (auto _ : state) {
        t_indexmap *x = filled();
        benchmark::DoNotOptimize(indexmap_getcount(x));
        // Freeing the map is kept out of the time.
        state.PauseTiming();
        object_free(x);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_IndexMapAppend100k, "under 20 ms");
BENCHMARK(BM_IndexMapAppend100k)->Unit(benchmark::kMillisecond);

void BM_IndexMapGetIndexOf100k(benchmark::State &state)
{
    t_indexmap *x = filled();
    intptr_t n = 1;
    for (auto _ : state) {
        int32_t position = 0;
        indexmap_getindex(x, id(n), &position);
        benchmark::DoNotOptimize(position);
        // The remainder plus 1 keeps n within 1 to ROWS, so each look-up asks for a row that
        // exists: 1, 7921, 15841 and so on. The walk comes back to its start after 1250 rows.
        n = (n + 7919) % ROWS + 1;  // hop around the rows
    }
    object_free(x);
}
ZOL_BENCH_TARGET(BM_IndexMapGetIndexOf100k, "under 200 ns mean");
BENCHMARK(BM_IndexMapGetIndexOf100k)->Unit(benchmark::kNanosecond);

void BM_IndexMapRemoveMany10kOf100k(benchmark::State &state)
{
    std::vector<void *> gone;
    // Picks rows 1, 11, 21 up to 99991, which makes 10,000 spread over the whole map.
    for (intptr_t n = 1; n <= ROWS; n += 10) gone.push_back(id(n));
    for (auto _ : state) {
        // Removal uses the map up, so each pass needs a full one, built off the clock.
        state.PauseTiming();
        t_indexmap *x = filled();
        state.ResumeTiming();
        indexmap_removemany(x, static_cast<int32_t>(gone.size()), gone.data());
        benchmark::DoNotOptimize(indexmap_getcount(x));
        state.PauseTiming();
        object_free(x);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_IndexMapRemoveMany10kOf100k, "under 5 ms");
BENCHMARK(BM_IndexMapRemoveMany10kOf100k)->Unit(benchmark::kMillisecond);

// The smallest possible view: it counts what it hears, so the time is that of the table's telling.
class CountingView : public DataViewSink {
public:
    int64_t heard = 0;
    void handleNotification(t_object *, t_symbol *, void *) override { ++heard; }
    t_object *getPatcherView() const override { return nullptr; }
};

void BM_TableNotifiesFourViews(benchmark::State &state)
{
    t_object *table = jdataview_new();
    CountingView views[4];
    for (CountingView &v : views) jdataview_addview(table, &v);
    for (auto _ : state) jdataview_redraw(table);
    benchmark::DoNotOptimize(views[3].heard);
    // The table is freed while the views it points to are still in scope.
    object_free(table);
}
ZOL_BENCH_TARGET(BM_TableNotifiesFourViews, "under 2 us");
BENCHMARK(BM_TableNotifiesFourViews)->Unit(benchmark::kMicrosecond);

}  // namespace
