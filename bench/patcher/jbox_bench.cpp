// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes: 10,000 boxes of a minimal box class made from dictionaries and readied in a patcher
   without a view should take under 30 ms and be freed in under 10 ms, both linear up to 40,000;
   ordering the 200 connections of one outlet under 100 us; hit-testing 1,000 boxes under 0.5 ms.
   Each benchmark's label states its target. */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernel/object/objects/made_objects.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_patcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

struct MinimalBox {
    t_jbox box;
};

t_class *minimal_class = nullptr;

void *minimal_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<MinimalBox *>(object_alloc(minimal_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    jbox_ready(&x->box);
    return x;
}

void minimal_free(MinimalBox *x) noexcept
{
    jbox_free(&x->box);
}

struct BenchObject {
    t_object ob;
    t_outlet *out;
};

void *object_new_bench(t_symbol *, int32_t, t_atom *) noexcept
{
    static t_class *c = class_findbyname(gensym("box"), gensym("zbbench"));
    auto *x = static_cast<BenchObject *>(object_alloc(c));
    if (!x) return nullptr;
    intin(x, 1);
    x->out = outlet_new(x, nullptr);
    return x;
}

void register_classes()
{
    static bool done = [] {
        t_class *c = class_new("zbminimal", as_method(minimal_new), as_method(minimal_free),
                               sizeof(MinimalBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(c, 0);
        class_register(gensym("box"), c);
        minimal_class = c;
        c = class_new("zbbench", as_method(object_new_bench), nullptr, sizeof(BenchObject),
                      nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

// Makes n boxes in a new patcher; the patcher's free then frees them.
t_object *filled_patcher(int64_t n, std::vector<t_dictionary *> &dictionaries)
{
    t_object *p = benchpatcher_new();
    for (int64_t i = 0; i < n; ++i) newobject_fromdictionary(p, dictionaries[i]);
    return p;
}

std::vector<t_dictionary *> dictionaries_for(int64_t n)
{
    std::vector<t_dictionary *> made(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        made[i] = benchpatcher_boxdictionary("zbminimal", nullptr, (i % 100) * 50.0, (i / 100) * 30.0);
    return made;
}

void BM_BoxesCreate(benchmark::State &state)
{
    register_classes();
    std::vector<t_dictionary *> dictionaries = dictionaries_for(state.range(0));
    for (auto _ : state) {
        t_object *p = filled_patcher(state.range(0), dictionaries);
        state.PauseTiming();
        object_free(p);
        state.ResumeTiming();
    }
    for (t_dictionary *d : dictionaries) object_free(d);
    state.SetComplexityN(state.range(0));
    state.SetLabel("target: 10,000 under 30 ms, linear to 40,000");
}
BENCHMARK(BM_BoxesCreate)->Arg(10000)->Arg(20000)->Arg(40000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_BoxesFree(benchmark::State &state)
{
    register_classes();
    std::vector<t_dictionary *> dictionaries = dictionaries_for(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        t_object *p = filled_patcher(state.range(0), dictionaries);
        state.ResumeTiming();
        object_free(p);
    }
    for (t_dictionary *d : dictionaries) object_free(d);
    state.SetComplexityN(state.range(0));
    state.SetLabel("target: 10,000 under 10 ms, linear to 40,000");
}
BENCHMARK(BM_BoxesFree)->Arg(10000)->Arg(20000)->Arg(40000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Kernel objects one box leaves made (its own, its tables and lists, their entries, its
// registration), counted once over 1,000 boxes.
double objects_per_box()
{
    static const double counted = [] {
        register_classes();
        std::vector<t_dictionary *> dictionaries = dictionaries_for(1000);
        t_object *p = benchpatcher_new();
        size_t made = 0;
        {
            MadeObjects scope;
            for (t_dictionary *d : dictionaries) newobject_fromdictionary(p, d);
            made = scope.count();
        }
        object_free(p);
        for (t_dictionary *d : dictionaries) object_free(d);
        return static_cast<double>(made) / 1000.0;
    }();
    return counted;
}

// The floor the box's own structure sets: as many bare kernel objects as 10,000 boxes leave
// made, made (argument 0) or freed (argument 1) with nothing else done. What is left of a target
// once its floor is taken is all the box's own work may cost; a floor near or above its target
// puts that target beyond the box as it is built, on this machine.
void BM_BoxObjectsFloor(benchmark::State &state)
{
    static t_class *bare = [] {
        t_class *c = class_new("zbbare", nullptr, nullptr, 96, nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    const double per_box = objects_per_box();
    const auto count = static_cast<size_t>(per_box * 10000.0);
    std::vector<void *> objects(count);
    const bool freeing = state.range(0) != 0;
    for (auto _ : state) {
        if (freeing) state.PauseTiming();
        for (void *&x : objects) x = object_alloc(bare);
        if (freeing) state.ResumeTiming();
        else state.PauseTiming();
        for (void *x : objects) object_free(x);
        if (!freeing) state.ResumeTiming();
    }
    state.counters["objects_per_box"] = per_box;
    state.SetLabel(freeing ? "floor of freeing 10,000 boxes' objects; target of the free: 10 ms"
                           : "floor of making 10,000 boxes' objects; target of the make: 30 ms");
}
BENCHMARK(BM_BoxObjectsFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SortConnections200(benchmark::State &state)
{
    register_classes();
    t_object *p = benchpatcher_new();
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "zbbench", 0, 0);
    t_object *source = newobject_fromdictionary(p, d);
    object_free(d);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0.0, 4000.0);
    for (int i = 0; i < 200; ++i) {
        d = benchpatcher_boxdictionary("newobj", "zbbench", place(random), place(random));
        t_object *destination = newobject_fromdictionary(p, d);
        object_free(d);
        t_atom atoms[4];
        atom_setobj(&atoms[0], source);
        atom_setlong(&atoms[1], 0);
        atom_setobj(&atoms[2], destination);
        atom_setlong(&atoms[3], 0);
        t_atom result;
        object_method_typed(p, gensym("connect"), 4, atoms, &result);
    }
    t_outlet *out = outlet_nth(jbox_get_object(source), 0);
    for (auto _ : state) outlet_sortconnections(out);
    t_linklist *cords = jpatcher_cordlist(p);
    state.counters["connections"] = static_cast<double>(cords ? linklist_getsize(cords) : 0);
    object_free(p);
    state.SetLabel("target: under 100 us");
}
BENCHMARK(BM_SortConnections200)->Unit(benchmark::kMicrosecond);

void BM_HitTest1000(benchmark::State &state)
{
    register_classes();
    t_object *p = benchpatcher_new();
    std::vector<t_dictionary *> dictionaries = dictionaries_for(1000);
    std::vector<t_jbox *> boxes;
    for (t_dictionary *d : dictionaries) {
        boxes.push_back(reinterpret_cast<t_jbox *>(newobject_fromdictionary(p, d)));
        object_free(d);
    }
    int32_t part = 0, n = 0;
    double x = 0.0;
    for (auto _ : state) {
        for (t_jbox *b : boxes) {
            jbox_hittest_part(b, nullptr, x, 25.0, 0, &part, &n);
            benchmark::DoNotOptimize(part);
        }
        x += 1.0;
    }
    object_free(p);
    state.SetLabel("target: 1,000 boxes under 0.5 ms");
}
BENCHMARK(BM_HitTest1000)->Unit(benchmark::kMicrosecond);

}  // namespace
