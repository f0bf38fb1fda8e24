// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries: storing 50,000 keys and looking each one up again (a big document's tables),
   and one typed lookup in a dictionary of 50 keys, the size of a box's own dictionary, which
   is the call attribute loading makes most often. The keys are made ahead, so symbol making
   is not measured. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zol_dictionary.h"

namespace {

std::vector<t_symbol *> keys(int count)
{
    std::vector<t_symbol *> made;
    made.reserve(count);
    for (int i = 0; i < count; ++i) made.push_back(gensym(("key-" + std::to_string(i)).c_str()));
    return made;
}

void BM_DictionaryStore50k(benchmark::State &state)
{
    const std::vector<t_symbol *> names = keys(50000);
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        for (size_t i = 0; i < names.size(); ++i) {
            dictionary_appendlong(d, names[i], static_cast<t_atom_long>(i));
        }
        state.PauseTiming();
        object_free(d);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_DictionaryStore50k)->Unit(benchmark::kMillisecond);

void BM_DictionaryLookup50k(benchmark::State &state)
{
    const std::vector<t_symbol *> names = keys(50000);
    t_dictionary *d = dictionary_new();
    for (size_t i = 0; i < names.size(); ++i) {
        dictionary_appendlong(d, names[i], static_cast<t_atom_long>(i));
    }
    for (auto _ : state) {
        t_atom_long sum = 0;
        for (t_symbol *name : names) {
            t_atom_long value = 0;
            dictionary_getlong(d, name, &value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    object_free(d);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_DictionaryLookup50k)->Unit(benchmark::kMillisecond);

// Target: under 200 ns a call.
void BM_DictionaryGetlong50(benchmark::State &state)
{
    const std::vector<t_symbol *> names = keys(50);
    t_dictionary *d = dictionary_new();
    for (size_t i = 0; i < names.size(); ++i) {
        dictionary_appendlong(d, names[i], static_cast<t_atom_long>(i));
    }
    size_t next = 0;
    for (auto _ : state) {
        t_atom_long value = 0;
        dictionary_getlong(d, names[next], &value);
        benchmark::DoNotOptimize(value);
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    object_free(d);
}
BENCHMARK(BM_DictionaryGetlong50);

}  // namespace
