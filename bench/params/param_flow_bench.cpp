// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter value flow: an owner's own change reaching the hub's notification at least
   500,000 times a second (at most 2 us each); registering one name with 10,000 present at most
   50 us; one Apply at most 1 us; the default float handler at most 200 ns above calling the
   class's handler directly. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_internal.h"
#include "params/param_object_flow.h"
#include "params/param_object_internal.h"
#include "zol_classflags.h"
#include "zol_parameter.h"

namespace {

// Times single steps of a parameter's value path on a minimal owner class whose whole state is one
// double. Records builds owners with a parameter record each and ties them to one holder through
// "#P"; a record gets its name and range before param_object_loadfn registers it. Three benchmarks
// drive such records through an owner change, a registration and an apply. The last two run the
// same loop over owner_float, once directly and once through parameter_default_float, so the
// difference of their times is the cost of the default path.
struct Owner {
    // Must stay the first member: the handlers and benchmarks cast between t_object and Owner
    // pointers.
    t_object ob;
    double value;
};

t_zol_err owner_getvalueof(Owner *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err owner_setvalueof(Owner *x, int32_t ac, t_atom *av) noexcept
{
    // An empty list or a null pointer leaves the value as it was and still reports success; atoms
    // after the first are ignored.
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

double owner_float(t_object *x, double f)
{
    reinterpret_cast<Owner *>(x)->value = f;
    return f;
}

t_class *owner_class()
{
    // The static initializer runs once, on the first call, so the class is made and registered a
    // single time however many owners are allocated.
    static t_class *c = [] {
        param_object_initclass();
        t_class *made = class_new("bench_flowowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(owner_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
        class_parameter_addmethod(made, as_method(owner_float), "float", 0, ZOL_ARG_FLOAT, 0);
        class_addflags(made, ZOL_CLASS_FLAG_PARAMETER);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Records {
    // Initialized before the constructor body runs, because add() already stores this pointer in
    // each owner.
    t_object *holder = static_cast<t_object *>(object_alloc(owner_class()));
    std::vector<t_object *> owners;
    std::vector<t_param_object *> records;
    // Returns the record unregistered, so that a caller can time param_object_loadfn apart from
    // the allocations.
    t_param_object *add(const std::string &name)
    {
        auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
        object_obex_storeflags(owner, gensym("#P"), holder, ZOL_OBJ_FLAG_REF);
        t_param_object *p = param_object_new(owner);
        p->parameter_longname = gensym(name.c_str());
        // The benchmarks that change a value stay between 0 and 99, inside this range of 0 to 100.
        p->parameter_mmin = p->parameter_lmin = 0;
        p->parameter_mmax = p->parameter_lmax = 100;
        object_obex_storeflags(owner, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
        owners.push_back(owner);
        records.push_back(p);
        return p;
    }
    explicit Records(int n)
    {
        for (int i = 0; i < n; ++i) param_object_loadfn(add("param " + std::to_string(i)));
    }
    ~Records()
    {
        // Records go first because each was made for an owner, and the holder goes last because
        // the owners refer to it.
        for (t_param_object *p : records) object_free(p);
        for (t_object *o : owners) object_free(o);
        object_free(holder);
    }
};

void BM_OwnerChangeToHub(benchmark::State &state)
{
    Records r(1);
    t_param_object *p = r.records[0];
    auto *owner = reinterpret_cast<Owner *>(p->owner);
    double v = 0;
    for (auto _ : state) {
        // The field is written directly, past setvalueof, as an object changing itself would do;
        // param_object_ownerchanged then has to pick the value up.
        owner->value = v;
        // Counts 0, 1, ... 99 and back to 0, so two successive turns never carry the same value.
        v = v >= 99 ? 0 : v + 1;
        param_object_ownerchanged(p);
    }
    if (p->parameter_liveval == 0 && v == 0) state.SkipWithError("the change never arrived");
}
ZOL_BENCH_TARGET(BM_OwnerChangeToHub, "<= 2 us (500,000 a second)");
BENCHMARK(BM_OwnerChangeToHub)->Unit(benchmark::kMicrosecond);

void BM_RegisterOneWith10000(benchmark::State &state)
{
    Records r(10000);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The modulo repeats a name the constructor has registered: n = 10,003 gives "param 3"
        // again.
        t_param_object *p = r.add("param " + std::to_string(n++ % 10000));
        state.ResumeTiming();
        param_object_loadfn(p);
        state.PauseTiming();
        object_free(p);
        // The record just freed is the last one added, so dropping it here keeps ~Records from
        // freeing it twice. Its owner stays in the list until the end.
        r.records.pop_back();
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_RegisterOneWith10000, "<= 50 us");
BENCHMARK(BM_RegisterOneWith10000)->Unit(benchmark::kMicrosecond);

void BM_ApplyOnce(benchmark::State &state)
{
    Records r(1);
    t_param_object *p = r.records[0];
    p->parameter_modmode = PARAM_MODMODE_ADDITIVE;
    p->parameter_modulation_value = 0.25;
    double a = 0;
    for (auto _ : state) {
        p->parameter_automation_value = a;
        // A new automation value each turn keeps the apply from seeing the same input twice
        // running.
        a = a >= 99 ? 0 : a + 1;
        param_object_apply(p, 1000);
    }
}
ZOL_BENCH_TARGET(BM_ApplyOnce, "<= 1 us");
BENCHMARK(BM_ApplyOnce)->Unit(benchmark::kNanosecond);

void BM_FloatDirect(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(owner_class()));
    double f = 0;
    for (auto _ : state) benchmark::DoNotOptimize(owner_float(x, f += 1));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_FloatDirect, "the reference for BM_FloatDefaultHandler");
BENCHMARK(BM_FloatDirect)->Unit(benchmark::kNanosecond);

void BM_FloatDefaultHandler(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(owner_class()));
    double f = 0;
    for (auto _ : state) benchmark::DoNotOptimize(parameter_default_float(x, f += 1));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_FloatDefaultHandler, "<= BM_FloatDirect + 200 ns");
BENCHMARK(BM_FloatDefaultHandler)->Unit(benchmark::kNanosecond);

}  // namespace
