// SPDX-License-Identifier: GPL-3.0-or-later
/* The "autostate" module, loaded by class name as a patcher loads it: binding every one of
   1,000 named value boxes (one re-evaluation drops and binds them all), and setting and
   getting one bound name by message. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "kernel/sched/queue_internal.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

// Times one autostate object against a patcher full of small boxes that each hold a single atom.
// The box class is defined here and registered on first use, then patcher_with_values makes the
// boxes, names them and adds the autostate after them. One benchmark flips an attribute to force
// rebinding, the other sends messages to a single bound name. Both free only the patcher at the
// end, which owns the boxes and the autostate.
struct Value {
    t_object ob;
    t_atom value;
};

// Declared ahead because value_new calls it, while its body needs the address of value_new.
t_class *value_class();

void *value_new(t_symbol *, int32_t, t_atom *)
{
    auto *x = static_cast<Value *>(object_alloc(value_class()));
    if (x) atom_setfloat(&x->value, 0);
    return x;
}

t_zol_err value_get(Value *x, int32_t *ac, t_atom **av)
{
    // An array passed in with room for at least one atom is reused; with a null pointer or a count
    // below 1, a new one-atom block is allocated and left to the caller.
    if (!*av || *ac < 1) *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    **av = x->value;
    return ZOL_ERR_NONE;
}

t_zol_err value_set(Value *x, int32_t ac, t_atom *av)
{
    // Only the first atom is kept; an empty list leaves the old value in place.
    if (ac > 0) x->value = *av;
    return ZOL_ERR_NONE;
}

template <typename F> method as_method(F f)
{
    return reinterpret_cast<method>(f);
}

t_class *value_class()
{
    // The static runs the lambda once, so later calls return the same class without registering it
    // again.
    static t_class *c = [] {
        t_class *made = class_new("zol_bench_value", as_method(value_new), nullptr,
                                  sizeof(Value), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(value_get), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(value_set), "setvalueof", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

t_object *add_box(t_object *patcher, const std::string &text)
{
    return newobject_strformat(patcher, "@zolclass newobj @text \"%s\" @patching_rect 0 0 50 20",
                               text.c_str());
}

// A patcher of n named value boxes and one autostate, initialised.
t_object *patcher_with_values(int n, t_object **autostate)
{
    // Registers the class first, since the boxes below are made from its name as text.
    value_class();
    auto *p = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (!p) return nullptr;
    for (int i = 0; i < n; ++i) {
        t_object *box = add_box(p, "zol_bench_value");
        char name[32];
        std::snprintf(name, sizeof name, "v%d", i);
        // Names run from v0 to v(n - 1); with n = 10 the last is v9.
        if (box) object_attr_setsym(box, gensym("varname"), gensym(name));
    }
    t_object *box = add_box(p, "autostate");
    *autostate = box ? jbox_get_object(box) : nullptr;
    // Runs queued work now, so that it does not fall inside the timed loop.
    for (int i = 0; i < 20; ++i) sched_dequeue();
    return p;
}

void BM_AutostateBindThousand(benchmark::State &state)
{
    t_object *x = nullptr;
    t_object *p = patcher_with_values(1000, &x);
    // Also catches a failed patcher: the helper then returns before writing to x, which stays
    // null, hence the test of p below.
    if (!x) {
        state.SkipWithError("no autostate module");
        if (p) object_free(p);
        return;
    }
    char greedy = 0;
    for (auto _ : state) {
        // Each change of greedy drops every binding and binds all 1,000 boxes again.
        greedy = static_cast<char>(!greedy);
        // Values alternate 1, 0, 1, so the reported time averages binding with greedy on and off.
        object_attr_setlong(x, gensym("greedy"), greedy);
    }
    object_free(p);
}
ZOL_BENCH_TARGET(BM_AutostateBindThousand, "< 50 ms");
BENCHMARK(BM_AutostateBindThousand)->Unit(benchmark::kMillisecond);

void BM_AutostateSetAndGetByMessage(benchmark::State &state)
{
    t_object *x = nullptr;
    t_object *p = patcher_with_values(10, &x);
    if (!x) {
        state.SkipWithError("no autostate module");
        if (p) object_free(p);
        return;
    }
    // Needs at least four boxes, as v3 is the fourth name made.
    t_symbol *name = gensym("v3");
    t_symbol *get = gensym("getv3");
    t_atom value;
    atom_setfloat(&value, 0.5);
    for (auto _ : state) {
        typedmess(x, name, 1, &value);
        typedmess(x, get, 0, nullptr);
    }
    object_free(p);
}
ZOL_BENCH_TARGET(BM_AutostateSetAndGetByMessage, "< 2 us for one set and one get");
BENCHMARK(BM_AutostateSetAndGetByMessage);

}  // namespace
