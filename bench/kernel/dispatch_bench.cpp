// SPDX-License-Identifier: GPL-3.0-or-later
/* Message dispatch, the cost of every message: a typed message with three integers to a class of
   25 methods should take under 150 ns with no allocation, an untyped call under 60 ns. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace {

// The object header has to stay the first member, because a pointer to the whole struct is also
// used as a t_object pointer.
struct Target {
    t_object ob;
    t_atom_long sum;
};

void *add_three(Target *x, t_atom_long a, t_atom_long b, t_atom_long c)
{
    x->sum += a + b + c;
    return nullptr;
}

void *touch(Target *x)
{
    x->sum += 1;
    return nullptr;
}

t_class *target_class()
{
    // The static local runs the lambda on the first call only, so both benchmarks share one class
    // and it is registered once.
    static t_class *c = [] {
        t_class *made = class_new("bench_dispatch", nullptr, nullptr, sizeof(Target), nullptr, 0);
        // 23 fillers plus "three" and "touch" give the 25 methods the target speaks of. Change
        // this count if another method is added below.
        for (int i = 0; i < 23; ++i) {
            std::string name = "filler" + std::to_string(i);
            class_addmethod(made, reinterpret_cast<method>(touch), name.c_str(), ZOL_ARG_CANT, 0);
        }
        // The type list ends with 0 and must match the parameters of add_three after the object:
        // three integers. With the arguments 1, 2 and 3 each call adds 6 to sum.
        class_addmethod(made, reinterpret_cast<method>(add_three), "three", ZOL_ARG_LONG,
                        ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(touch), "touch", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_TypedmessThreeInts(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(target_class()));
    t_atom args[3];
    atom_setlong(args, 1);
    atom_setlong(args + 1, 2);
    atom_setlong(args + 2, 3);
    t_symbol *selector = gensym("three");
    for (auto _ : state) benchmark::DoNotOptimize(typedmess(x, selector, 3, args));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_TypedmessThreeInts, "< 150 ns, no allocation");
BENCHMARK(BM_TypedmessThreeInts);

void BM_ObjectMethod(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(target_class()));
    t_symbol *selector = gensym("touch");
    // No atoms are built or checked against a type list here, unlike the typed call above.
    for (auto _ : state) benchmark::DoNotOptimize(object_method(x, selector));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_ObjectMethod, "< 60 ns");
BENCHMARK(BM_ObjectMethod);

}  // namespace
