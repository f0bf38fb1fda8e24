// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub's restore and persistence: a restore cycle of 1,000 parameters (beginrestore, a host
   value for each, endrestore applying them) should take at most 10 ms; writing the patcher's
   "parameters" entry for 1,000 parameter boxes at most 10 ms; adding the inspector attributes
   of the parameter settings to a box class at most 1 ms. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "params/attr_param_internal.h"
#include "params/param_hub_host.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "zol_patcher.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

// Drives the hub through patcher boxes rather than bare records. Boxes creates n boxes of a class
// that holds one double, switches each to parameter mode, names it, and then has the hub gather
// and swap so that parameters can be addressed by index. The restore benchmark sends values by
// index and reads the last box back as proof, while the dictionary benchmark counts the entries
// written. The third benchmark needs no patcher and works on a fresh class each turn.
struct Valued {
    t_object ob;
    double value;
};

t_zol_err valued_get(Valued *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    // The atom is written only once atom_alloc has succeeded; on failure the caller gets the error
    // and no count is set here.
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err valued_set(Valued *x, int32_t ac, t_atom *av) noexcept
{
    // Without an atom the old value stays and the call still succeeds.
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

// Declared ahead because the two functions need each other: valued_class hands this constructor to
// class_new, and the constructor allocates from valued_class. No box may be created inside the
// static initializer, which would then enter itself again.
void *valued_new(t_symbol *, int32_t, t_atom *) noexcept;

// A value-showing box class: registered in "box", it gets the parameter attributes.
t_class *valued_class()
{
    static t_class *c = [] {
        param_object_initclass();
        t_class *made = class_new("bench_restorevalue", as_method(valued_new), nullptr,
                                  sizeof(Valued), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(valued_get), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(valued_set), "setvalueof", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *valued_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(valued_class());
}

t_object *valued_record(t_object *object)
{
    // Starts as null, so an object without a "_parameter" entry yields null, which ~Boxes tests
    // for.
    t_object *record = nullptr;
    object_obex_lookup(object, gensym("_parameter"), &record);
    return record;
}

// A patcher of n value boxes in parameter mode, each registered with the patcher's hub.
struct Boxes {
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> objects;
    explicit Boxes(int n)
    {
        // Registers the class before the loop, since the boxes below are created by its name.
        valued_class();
        for (int i = 0; i < n; ++i) {
            t_dictionary *d = benchpatcher_boxdictionary("newobj", "bench_restorevalue", i, 0);
            t_object *box = newobject_fromdictionary(patcher, d);
            object_free(d);
            t_object *object = box ? jbox_get_object(box) : nullptr;
            // A box that could not be made is skipped, so objects can end up shorter than n; the
            // restore benchmark checks the size for that reason.
            if (!object) continue;
            object_parameter_init(object, PARAM_TYPE_FLOAT);
            object_attr_setlong(object, gensym("parameter_enable"), 1);
            // The name is set on the object's "valueof" attribute, after parameter mode is on. The
            // index keeps names distinct, from "level 0" to "level 999" for 1,000 boxes.
            object_attr_setsym(object_attr_get(object, gensym("valueof")),
                               gensym("parameter_longname"),
                               gensym(("level " + std::to_string(i)).c_str()));
            objects.push_back(object);
        }
        // Runs once all boxes are named, because the restore loop addresses the parameters by the
        // indices that gather and swap establish.
        object_method(hub(), gensym("gather"), nullptr);
        object_method(hub(), gensym("swap"));
    }
    t_object *hub() { return param_hub_get(patcher, 1); }
    ~Boxes()
    {
        // The records are looked up through the objects, so this has to happen while the patcher
        // and its contents still exist.
        for (t_object *object : objects)
            if (t_object *record = valued_record(object)) object_free(record);
        object_free(patcher);
    }
};

void BM_HubRestoreCycle1000(benchmark::State &state)
{
    Boxes b(1000);
    t_object *hub = b.hub();
    double v = 0;
    for (auto _ : state) {
        // Gives 64, 32, 64 and so on, so every cycle changes every parameter and no turn restores
        // a value already in place.
        v = v == 64 ? 32 : 64;
        object_method(hub, gensym("beginrestore"));
        for (t_atom_long i = 0; i < 1000; ++i)
            param_hub_setautomationvalue(hub, i, v, 0, 0, nullptr);
        object_method(hub, gensym("endrestore"));
    }
    // The size is tested first, which also keeps back() from being called on an empty vector. The
    // last box must hold the value of the final cycle, such as 64 after three cycles.
    if (b.objects.size() != 1000 ||
        reinterpret_cast<Valued *>(b.objects.back())->value != v)
        state.SkipWithError("the values were not applied");
}
ZOL_BENCH_TARGET(BM_HubRestoreCycle1000, "<= 10 ms");
BENCHMARK(BM_HubRestoreCycle1000)->Unit(benchmark::kMillisecond);

void BM_HubAppendToDictionary1000(benchmark::State &state)
{
    Boxes b(1000);
    t_object *hub = b.hub();
    int32_t written = 0;
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        object_method(hub, gensym("appendtodictionary"), d);
        // Looking up the entry and freeing the dictionary stay outside the measurement; creating
        // the dictionary is inside it.
        state.PauseTiming();
        t_object *parameters = nullptr;
        dictionary_getdictionary(d, gensym("parameters"), &parameters);
        // A missing "parameters" entry counts as 0 and so fails the check after the loop, which
        // sees the count of the last turn.
        written = parameters ? dictionary_getentrycount(reinterpret_cast<t_dictionary *>(parameters))
                             : 0;
        object_free(d);
        state.ResumeTiming();
    }
    if (written != 1002) state.SkipWithError("not every box was written");
}
ZOL_BENCH_TARGET(BM_HubAppendToDictionary1000, "<= 10 ms");
BENCHMARK(BM_HubAppendToDictionary1000)->Unit(benchmark::kMillisecond);

void BM_ClassParameterAddProxies(benchmark::State &state)
{
    param_object_initclass();
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each turn gets its own class, "bench_proxies0", "bench_proxies1" and so on, so the
        // attributes are always added to a class that has none of them yet.
        t_class *c = class_new(("bench_proxies" + std::to_string(made++)).c_str(), nullptr,
                               nullptr, sizeof(Valued), nullptr, 0);
        state.ResumeTiming();
        class_parameter_addproxies(c);
        state.PauseTiming();
        // One attribute stands for the whole set as proof that the call did its work.
        if (!class_attr_get(c, gensym("_parameter_longname")))
            state.SkipWithError("no proxies were added");
        class_free(c);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_ClassParameterAddProxies, "<= 1 ms");
BENCHMARK(BM_ClassParameterAddProxies)->Unit(benchmark::kMicrosecond);

}  // namespace
