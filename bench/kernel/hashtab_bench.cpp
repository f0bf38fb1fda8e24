// SPDX-License-Identifier: GPL-3.0-or-later
/* The containers on the kernel's hot paths. A hash table lookup of one of 500 symbol keys in a
   table of 59 slots (about 8.5 entries a slot) takes one slot lock and a short walk; the target
   is under 150 ns. A look-up in a small table, which keeps its keys in the table itself (as
   every object's own table does), read by up to four threads at once, should cost them no more
   than one thread alone. Appending to a list and reading by index, and a funall over 1,000 elements,
   which releases and retakes the list's lock around every call, show the list's own costs. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"

namespace {

std::vector<t_symbol *> bench_keys(int count)
{
    std::vector<t_symbol *> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back(gensym(("bench_key_" + std::to_string(i)).c_str()));
    }
    return keys;
}

void BM_HashtabLookup500In59(benchmark::State &state)
{
    const std::vector<t_symbol *> keys = bench_keys(500);
    t_hashtab *table = hashtab_new(59);
    for (size_t i = 0; i < keys.size(); ++i) {
        hashtab_storelong(table, keys[i], static_cast<t_atom_long>(i));
    }
    size_t next = 0;
    for (auto _ : state) {
        t_object *value = nullptr;
        hashtab_lookup(table, keys[next], &value);
        benchmark::DoNotOptimize(value);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    object_free(table);
}
ZOL_BENCH_TARGET(BM_HashtabLookup500In59, "< 150 ns");
BENCHMARK(BM_HashtabLookup500In59)->ThreadRange(1, 4);

// One table for every thread of the run, made once: readers on several threads share it.
t_hashtab *shared_small_table()
{
    static t_hashtab *const table = [] {
        t_hashtab *made = hashtab_new(7);
        hashtab_storelong(made, gensym("bench_small_a"), 1);
        hashtab_storelong(made, gensym("bench_small_b"), 2);
        return made;
    }();
    return table;
}

void BM_HashtabLookupSmallShared(benchmark::State &state)
{
    t_hashtab *table = shared_small_table();
    t_symbol *const keys[2] = {gensym("bench_small_a"), gensym("bench_small_b")};
    int next = 0;
    for (auto _ : state) {
        t_object *value = nullptr;
        hashtab_lookup(table, keys[next], &value);
        benchmark::DoNotOptimize(value);
        next ^= 1;
    }
}
ZOL_BENCH_TARGET(BM_HashtabLookupSmallShared, "< 20 ns, flat from 1 to 4 threads");
BENCHMARK(BM_HashtabLookupSmallShared)->ThreadRange(1, 4);

void BM_LinklistAppendAndGetindex(benchmark::State &state)
{
    const auto size = static_cast<t_atom_long>(state.range(0));
    for (auto _ : state) {
        t_linklist *list = linklist_new();
        linklist_flags(list, ZOL_OBJ_FLAG_DATA);
        for (t_atom_long i = 0; i < size; ++i) linklist_append(list, list);
        for (t_atom_long i = 0; i < size; i += 7) {
            benchmark::DoNotOptimize(linklist_getindex(list, i));
        }
        object_free(list);
    }
    state.SetItemsProcessed(state.iterations() * size);
}
BENCHMARK(BM_LinklistAppendAndGetindex)->Arg(16)->Arg(256);

void *count_one(void *, void *argument)
{
    ++*static_cast<int64_t *>(argument);
    return nullptr;
}

void BM_LinklistFunall1000(benchmark::State &state)
{
    t_linklist *list = linklist_new();
    linklist_flags(list, ZOL_OBJ_FLAG_DATA);
    for (int i = 0; i < 1000; ++i) linklist_append(list, list);
    const auto visit = reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(count_one));
    int64_t calls = 0;
    for (auto _ : state) linklist_funall(list, visit, &calls);
    if (calls != state.iterations() * 1000) state.SkipWithError("a call was missed");
    state.SetItemsProcessed(calls);
    object_free(list);
}
BENCHMARK(BM_LinklistFunall1000);

}  // namespace
