// SPDX-License-Identifier: GPL-3.0-or-later
/* Class lookup and the object life cycle: a class found by name should take under 150 ns and an
   object of 64 bytes made and freed under 1 us. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_object.h"

namespace {

struct Small {
    t_object ob;
    char body[32];
};

t_class *small_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_small", nullptr, nullptr, sizeof(Small), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_ClassFindByName(benchmark::State &state)
{
    small_class();
    t_symbol *name_space = gensym("nobox");
    t_symbol *name = gensym("bench_small");
    for (auto _ : state) benchmark::DoNotOptimize(class_findbyname(name_space, name));
}
ZOL_BENCH_TARGET(BM_ClassFindByName, "< 150 ns");
BENCHMARK(BM_ClassFindByName);

void BM_ObjectAllocFree(benchmark::State &state)
{
    t_class *c = small_class();
    for (auto _ : state) {
        void *x = object_alloc(c);
        benchmark::DoNotOptimize(x);
        freeobject(static_cast<t_object *>(x));
    }
}
ZOL_BENCH_TARGET(BM_ObjectAllocFree, "< 1 us");
BENCHMARK(BM_ObjectAllocFree);

}  // namespace
