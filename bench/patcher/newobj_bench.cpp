// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box: 5,000 object boxes of a small class restored from dictionaries should take
   under 20 ms, linear up to 40,000; writing their entries under 10 ms; a retype that replaces
   one box (enter, then the patcher's replace) under 1 ms. Each label states its target. */
#include <benchmark/benchmark.h>

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_patcher.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"

namespace {

struct SmallObject {
    t_object ob;
    t_outlet *out;
    t_atom_long right;
};

// The right inlet intin makes sends "in1": a sound class answers it.
void small_in1(SmallObject *x, t_atom_long n) noexcept
{
    x->right = n;
}

void *small_new(t_symbol *, int32_t, t_atom *) noexcept
{
    static t_class *c = class_findbyname(gensym("box"), gensym("znbsmall"));
    auto *x = static_cast<SmallObject *>(object_alloc(c));
    if (!x) return nullptr;
    intin(x, 1);
    x->out = outlet_new(x, nullptr);
    return x;
}

void register_class()
{
    static bool done = [] {
        t_class *c = class_new("znbsmall", as_method(small_new), nullptr, sizeof(SmallObject),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(c, as_method(small_in1), "in1", ZOL_ARG_LONG, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

std::vector<t_dictionary *> dictionaries_for(int64_t n)
{
    std::vector<t_dictionary *> made(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        made[i] = benchpatcher_boxdictionary("newobj", "znbsmall 1 2", (i % 100) * 50.0,
                                             (i / 100) * 30.0);
    return made;
}

t_object *filled(const std::vector<t_dictionary *> &dictionaries)
{
    t_object *p = benchpatcher_new();
    for (t_dictionary *d : dictionaries) newobject_fromdictionary(p, d);
    return p;
}

void BM_ObjectBoxesRestore(benchmark::State &state)
{
    register_class();
    std::vector<t_dictionary *> dictionaries = dictionaries_for(state.range(0));
    // One restore ahead, untimed, lets the heap grow to its size as it has in a running
    // program; otherwise a size timed once shows the kernel handing out fresh pages.
    object_free(filled(dictionaries));
    for (auto _ : state) {
        t_object *p = filled(dictionaries);
        state.PauseTiming();
        object_free(p);
        state.ResumeTiming();
    }
    for (t_dictionary *d : dictionaries) object_free(d);
    state.SetComplexityN(state.range(0));
    state.SetLabel("target: 5,000 under 20 ms, linear to 40,000");
}
BENCHMARK(BM_ObjectBoxesRestore)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ObjectBoxesSave(benchmark::State &state)
{
    register_class();
    std::vector<t_dictionary *> dictionaries = dictionaries_for(5000);
    t_object *p = filled(dictionaries);
    std::vector<t_object *> boxes;
    t_linklist *list = jpatcher_boxlist(p);
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
        boxes.push_back(static_cast<t_object *>(linklist_getindex(list, i)));
    // The entries are made and freed outside the timing: pausing the clock per box would
    // cost more than writing the entry.
    std::vector<t_dictionary *> entries(boxes.size());
    t_symbol *append = gensym("appendtodictionary");
    for (auto _ : state) {
        state.PauseTiming();
        for (t_dictionary *&d : entries) d = dictionary_new();
        state.ResumeTiming();
        for (size_t i = 0; i < boxes.size(); ++i) object_method(boxes[i], append, entries[i]);
        state.PauseTiming();
        for (t_dictionary *d : entries) object_free(d);
        state.ResumeTiming();
    }
    object_free(p);
    for (t_dictionary *d : dictionaries) object_free(d);
    state.SetLabel("target: 5,000 entries under 10 ms");
}
BENCHMARK(BM_ObjectBoxesSave)->Unit(benchmark::kMillisecond);

void BM_ObjectBoxRetype(benchmark::State &state)
{
    register_class();
    t_object *p = benchpatcher_new();
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "znbsmall 1", 10.0, 10.0);
    t_object *box = newobject_fromdictionary(p, d);
    object_free(d);
    const char *texts[2] = {"znbsmall 2 3", "znbsmall 4"};
    int turn = 0;
    for (auto _ : state) {
        auto *b = reinterpret_cast<t_jbox *>(box);
        object_method(jbox_get_textfield(&b->b_ob), gensym("settext"), texts[turn ^= 1]);
        object_method(box, gensym("enter"));
        t_linklist *list = jpatcher_boxlist(p);
        box = static_cast<t_object *>(linklist_getindex(list, 0));
    }
    object_free(p);
    state.SetLabel("target: under 1 ms");
}
BENCHMARK(BM_ObjectBoxRetype)->Unit(benchmark::kMicrosecond);

}  // namespace
