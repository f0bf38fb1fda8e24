// SPDX-License-Identifier: GPL-3.0-or-later
/* The indented text of a dictionary of 10,000 entries: 1,000 nested dictionaries of nine
   entries each (numbers, a symbol, a short list), the shape of a large document's boxes. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

t_dictionary *nested_document()
{
    t_dictionary *top = dictionary_new();
    // One list of an integer, a float and a symbol is filled once and appended to every box.
    t_atom list[3];
    atom_setlong(&list[0], 1);
    atom_setfloat(&list[1], 2.5);
    atom_setsym(&list[2], gensym("three"));
    for (int i = 0; i < 1000; ++i) {
        t_dictionary *box = dictionary_new();
        // Seven numbers, then maxclass and rect, make nine entries. Box 3 gets 0, 3, 6 up to 18.
        for (int j = 0; j < 7; ++j)
            dictionary_appendlong(box, gensym(("value" + std::to_string(j)).c_str()), i * j);
        dictionary_appendsym(box, gensym("maxclass"), gensym("newobj"));
        dictionary_appendatoms(box, gensym("rect"), 3, list);
        // The keys run from box0 to box999 without repeats, so no box replaces another. Only the
        // top dictionary is freed later, by the benchmark.
        dictionary_appenddictionary(top, gensym(("box" + std::to_string(i)).c_str()),
                                    reinterpret_cast<t_object *>(box));
    }
    return top;
}

void BM_DictionaryDumptext10k(benchmark::State &state)
{
    t_dictionary *d = nested_document();
    size_t length = 0;
    for (auto _ : state) {
        char *text = nullptr;
        dictionary_dumptext(d, &text);
        // Measuring the length is part of the timed work, as is freeing the text; a null text
        // counts as length 0.
        length = text ? std::char_traits<char>::length(text) : 0;
        sysmem_freeptr(text);
    }
    benchmark::DoNotOptimize(length);
    object_free(reinterpret_cast<t_object *>(d));
    // Each of the 1,000 boxes counts as its nine entries plus its own entry in the top dictionary:
    // 1,000 * 10 = 10,000.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DictionaryDumptext10k)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_DictionaryDumptext10k, "under 50 ms");

}  // namespace
