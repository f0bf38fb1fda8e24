// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionary copies and key paths on the document path: a deep clone of a patcher-like
   document (5,000 boxes, each a dictionary of eleven entries with nested attributes, plus the
   patch cords), as a box's contents are copied when it is duplicated or a document is kept,
   and reading and writing a value three dictionaries down by key path. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/patcher_document.h"
#include "zol_dictionary.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

void BM_DictionaryClonePatcher(benchmark::State &state)
{
    t_dictionary *d = bench_patcher_document(5000);
    for (auto _ : state) {
        t_dictionary *copy = dictionary_clone(d);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        object_free(copy);
        state.ResumeTiming();
    }
    object_free(d);
}
BENCHMARK(BM_DictionaryClonePatcher)->Unit(benchmark::kMillisecond);

/* {a: {b: {c: i:1, ...}, ...}, ...}, each level with a few other keys beside the path. */
t_dictionary *three_levels()
{
    t_dictionary *c = dictionary_new();
    t_dictionary *b = dictionary_new();
    t_dictionary *a = dictionary_new();
    for (int i = 0; i < 8; ++i) {
        const std::string key = "other" + std::to_string(i);
        for (t_dictionary *level : {a, b, c}) {
            dictionary_appendlong(level, gensym(key.c_str()), i);
        }
    }
    dictionary_appendlong(c, gensym("c"), 1);
    dictionary_appenddictionary(b, gensym("b"), reinterpret_cast<t_object *>(c));
    dictionary_appenddictionary(a, gensym("a"), reinterpret_cast<t_object *>(b));
    return a;
}

void BM_DictionaryGetThreeLevels(benchmark::State &state)
{
    t_dictionary *d = three_levels();
    t_symbol *path = gensym("a::b::c");
    for (auto _ : state) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        dictionary_get_ex(d, path, &count, &atoms, nullptr);
        benchmark::DoNotOptimize(atoms);
    }
    object_free(d);
}
BENCHMARK(BM_DictionaryGetThreeLevels);

void BM_DictionarySetThreeLevels(benchmark::State &state)
{
    t_dictionary *d = three_levels();
    t_symbol *a = gensym("a");
    t_symbol *b = gensym("b");
    t_symbol *c = gensym("c");
    t_atom_long value = 0;
    for (auto _ : state) {
        t_object *first = nullptr;
        t_object *second = nullptr;
        dictionary_getdictionary(d, a, &first);
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(first), b, &second);
        dictionary_appendlong(reinterpret_cast<t_dictionary *>(second), c, ++value);
    }
    object_free(d);
}
BENCHMARK(BM_DictionarySetThreeLevels);

}  // namespace
