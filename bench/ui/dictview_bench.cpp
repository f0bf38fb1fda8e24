// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary viewer's refresh at the size a patch reaches: a registered dictionary of 10k
   entries (plain values, every tenth a small dictionary and every tenth an atom array) cloned
   and its rows rebuilt, as one refresh of a viewer does. */
#include <benchmark/benchmark.h>

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_target.h"
#include "ui/dataview/dictview/DictionaryViewComponent.h"
#include "zol_dictobj.h"

namespace {

t_dictionary *ten_thousand()
{
    t_dictionary *d = dictionary_new();
    for (int i = 0; i < 10000; ++i) {
        t_symbol *key = gensym(("key" + std::to_string(i)).c_str());
        if (i % 10 == 1) {
            t_dictionary *inner = dictionary_new();
            dictionary_appendlong(inner, gensym("n"), i);
            dictionary_appendsym(inner, gensym("s"), gensym("inner"));
            dictionary_appenddictionary(d, key, reinterpret_cast<t_object *>(inner));
        } else if (i % 10 == 2) {
            t_atom list[3];
            atom_setlong(&list[0], i);
            atom_setfloat(&list[1], i * 0.5);
            atom_setsym(&list[2], gensym("x"));
            dictionary_appendatoms(d, key, 3, list);
        } else if (i % 2) {
            dictionary_appendfloat(d, key, i * 0.25);
        } else {
            dictionary_appendlong(d, key, i);
        }
    }
    return d;
}

void BM_DictviewCloneAndRebuild10k(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_symbol *name = gensym("dictview_bench_10k");
    t_dictionary *d = ten_thousand();
    dictobj_register(d, &name);
    DictionaryViewComponent viewer(nullptr);
    viewer.setSize(400, 600);
    for (auto _ : state) {
        t_dictionary *copy = dictobj_findregistered_clone(name);
        viewer.rebuildFrom(copy);
        object_free(copy);
        benchmark::DoNotOptimize(viewer.getRoot().getNumSubItems());
    }
    object_free(d);
}
ZOL_BENCH_TARGET(BM_DictviewCloneAndRebuild10k, "under 100 ms");
BENCHMARK(BM_DictviewCloneAndRebuild10k)->Unit(benchmark::kMillisecond);

}  // namespace
