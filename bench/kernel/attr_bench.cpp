// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute access, paid on every set from a patch and every read by the inspector: a typed
   read or write of a class attribute at an offset should cost a hash look-up and a call (under
   150 ns, no allocation); a typed message naming the attribute adds one dispatch. */
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace {

struct Target {
    t_object ob;
    struct hashtab *obex;
    t_atom_long value;
    double level;
};

t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_attr", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_obexoffset_set(made, offsetof(Target, obex));
        class_addattr(made, attr_offset_new("value", gensym("atom_long"), 0, nullptr, nullptr,
                                            offsetof(Target, value)));
        class_addattr(made, attr_offset_new("level", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Target, level)));
        attr_addfilterset_clip(class_attr_get(made, gensym("level")), 0, 1, 1, 1);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_AttrSetLong(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(target_class()));
    t_symbol *name = gensym("value");
    t_atom_long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(object_attr_setlong(x, name, ++n));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_AttrSetLong, "< 150 ns, no allocation");
BENCHMARK(BM_AttrSetLong);

void BM_AttrGetLong(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(target_class()));
    t_symbol *name = gensym("value");
    for (auto _ : state) benchmark::DoNotOptimize(object_attr_getlong(x, name));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_AttrGetLong, "< 150 ns, no allocation");
BENCHMARK(BM_AttrGetLong);

void BM_AttrSetFilteredFloat(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(target_class()));
    t_symbol *name = gensym("level");
    for (auto _ : state) benchmark::DoNotOptimize(object_attr_setfloat(x, name, 1.5));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_AttrSetFilteredFloat, "< 150 ns, no allocation");
BENCHMARK(BM_AttrSetFilteredFloat);

void BM_TypedmessToAttribute(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(target_class()));
    t_symbol *selector = gensym("value");
    t_atom a;
    atom_setlong(&a, 3);
    for (auto _ : state) benchmark::DoNotOptimize(typedmess(x, selector, 1, &a));
    object_free(x);
}
BENCHMARK(BM_TypedmessToAttribute);

}  // namespace
