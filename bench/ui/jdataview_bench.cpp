// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view at the sizes its clients reach: 100k rows added in one batch, 10k rows added
   one by one with two views told of each, a text sort of 10k rows with a client that only
   prints the row number, and type-to-select building its list of 10k rows and then finding a
   row in it. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/jdataview.h"

namespace {

void *row(intptr_t n)
{
    return reinterpret_cast<void *>(n * 16);  // aligned like the pointers clients use
}

std::vector<void *> rows(intptr_t n)
{
    std::vector<void *> out;
    for (intptr_t i = 1; i <= n; ++i) out.push_back(row(i));
    return out;
}

class CountingView : public DataViewSink {
public:
    int64_t heard = 0;
    void handleNotification(t_object *, t_symbol *, void *) override { ++heard; }
    t_object *getPatcherView() const override { return nullptr; }
};

/* Texts that sort in another order than the rows were added: the row number backwards. */
void *client_text(t_object *, t_symbol *, void *r, char *text, t_ptr_int size) noexcept
{
    const auto n = reinterpret_cast<intptr_t>(r) / 16;
    std::snprintf(text, static_cast<size_t>(size), "row %07ld", static_cast<long>(1000000 - n));
    return nullptr;
}

t_object *new_client()
{
    static t_class *c = [] {
        t_class *k = class_new("zpbenchtableclient", nullptr, nullptr, sizeof(t_object), nullptr,
                               0);
        class_addcodemethod(k, as_method(client_text), "getcelltext");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

/* A table of n rows with the client and a "name" column. */
t_object *filled_table(t_object *client, intptr_t n)
{
    t_object *table = jdataview_new();
    jdataview_setclient(table, client);
    jdataview_setsearchcolumn(table, jdataview_addcolumn(table, gensym("name"), nullptr));
    std::vector<void *> all = rows(n);
    jdataview_addrows(table, static_cast<int32_t>(all.size()), all.data());
    return table;
}

void BM_JdataviewAddRows100k(benchmark::State &state)
{
    std::vector<void *> all = rows(100000);
    for (auto _ : state) {
        state.PauseTiming();
        t_object *table = jdataview_new();
        state.ResumeTiming();
        jdataview_addrows(table, static_cast<int32_t>(all.size()), all.data());
        benchmark::DoNotOptimize(jdataview_getnumrows(table));
        state.PauseTiming();
        object_free(table);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_JdataviewAddRows100k, "under 30 ms");
BENCHMARK(BM_JdataviewAddRows100k)->Unit(benchmark::kMillisecond);

void BM_JdataviewAddRow10kTwoViews(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        t_object *table = jdataview_new();
        CountingView views[2];
        for (CountingView &v : views) jdataview_addview(table, &v);
        state.ResumeTiming();
        for (intptr_t n = 1; n <= 10000; ++n) jdataview_addrow(table, row(n));
        benchmark::DoNotOptimize(views[1].heard);
        state.PauseTiming();
        object_free(table);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_JdataviewAddRow10kTwoViews, "measured (one numrowschanged per view each)");
BENCHMARK(BM_JdataviewAddRow10kTwoViews)->Unit(benchmark::kMillisecond);

void BM_JdataviewTextSort10k(benchmark::State &state)
{
    t_object *client = new_client();
    for (auto _ : state) {
        state.PauseTiming();
        t_object *table = filled_table(client, 10000);
        state.ResumeTiming();
        jdataview_sort(table, gensym("name"), 1);
        state.PauseTiming();
        object_free(table);
        state.ResumeTiming();
    }
    object_free(client);
}
ZOL_BENCH_TARGET(BM_JdataviewTextSort10k, "under 150 ms");
BENCHMARK(BM_JdataviewTextSort10k)->Unit(benchmark::kMillisecond);

void BM_JdataviewSearchListBuild10k(benchmark::State &state)
{
    t_object *client = new_client();
    t_object *table = filled_table(client, 10000);
    for (auto _ : state) {
        jdataview_typeselect(table, "row 05");  // builds the list, then finds
        state.PauseTiming();
        jdataview_typeselect(table, "");
        state.ResumeTiming();
    }
    object_free(table);
    object_free(client);
}
ZOL_BENCH_TARGET(BM_JdataviewSearchListBuild10k, "under 30 ms");
BENCHMARK(BM_JdataviewSearchListBuild10k)->Unit(benchmark::kMillisecond);

void BM_JdataviewSearchLookup10k(benchmark::State &state)
{
    t_object *client = new_client();
    t_object *table = filled_table(client, 10000);
    jdataview_typeselect(table, "r");  // the list, built once
    for (auto _ : state) jdataview_typeselect(table, "row 0995");
    object_free(table);
    object_free(client);
}
ZOL_BENCH_TARGET(BM_JdataviewSearchLookup10k, "under 1 ms");
BENCHMARK(BM_JdataviewSearchLookup10k)->Unit(benchmark::kMicrosecond);

}  // namespace
