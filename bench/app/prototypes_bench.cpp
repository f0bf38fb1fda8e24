// SPDX-License-Identifier: GPL-3.0-or-later
/* Box creation's share of prototypes and box text: a typed text of about 30 characters into a
   box dictionary, a patcher's answer for a class whose overridden prototype it already made,
   and the prototype values of a class with 40 defaulted attributes added to a creation
   dictionary, as every box creation does. */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "app/prefs/defaults/defaults_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/boxes/jpatcher_boxtext_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_dictionary.h"

namespace {

// Times three steps of box creation, two of them on one shared class with 40 long attributes,
// whose default is 1. Those two fetch the class before their loops, so building and registering it
// is not measured. Dictionaries made in a loop are freed in it, so their release is part of the
// figure, while one patcher serves all iterations and is freed after them.
constexpr int attribute_count = 40;

// The layout the attribute offsets refer to: the object header comes first, obex is the slot named
// to class_obexoffset_set, and values holds one long per attribute.
struct Wide {
    t_object ob;
    void *obex;
    t_atom_long values[attribute_count];
};

t_class *wide_class()
{
    // The static's initialiser runs once, on the first call; later calls return the same class, so
    // it is registered a single time.
    static t_class *c = [] {
        t_class *made = class_new("benchwide", nullptr, nullptr, sizeof(Wide), nullptr, 0);
        class_obexoffset_set(made, offsetof(Wide, obex));
        for (int i = 0; i < attribute_count; ++i) {
            const std::string name = "value" + std::to_string(i);
            // Offsets advance by 8 bytes, the size of one value: value3 lies 24 bytes past the
            // start of values.
            class_addattr(made, attr_offset_new(name.c_str(), gensym("long"), 0, nullptr,
                                                nullptr, offsetof(Wide, values) + 8 * i));
            class_attr_addattr_parse(made, name.c_str(), "default", gensym("long"), 0, "1");
        }
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_BoxDictionaryFromText(benchmark::State &state)
{
    const char *text = "zpbench 440 0.5 @varname osc1";  // 29 characters
    for (auto _ : state) {
        t_dictionary *d = boxdictionary_fromtext(text);
        benchmark::DoNotOptimize(d);
        object_free(d);
    }
}
BENCHMARK(BM_BoxDictionaryFromText)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_BoxDictionaryFromText, "under 5 us per text (freeing included)");

void BM_GetOverriddenPrototypeCached(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    object_obex_store(patcher, gensym("defaults"), defaults_new());
    t_class *c = wide_class();
    t_symbol *message = gensym("getoverriddenprototype");
    // This untimed first call has the prototype made, so the loop measures repeated answers alone.
    // A null answer skips the benchmark.
    if (!object_method(patcher, message, c)) state.SkipWithError("no overridden prototype");
    for (auto _ : state) benchmark::DoNotOptimize(object_method(patcher, message, c));
    object_free(patcher);
}
BENCHMARK(BM_GetOverriddenPrototypeCached)->Unit(benchmark::kNanosecond);
ZOL_BENCH_TARGET(BM_GetOverriddenPrototypeCached, "under 200 ns per answer");

void BM_AddPrototypeDefaults40(benchmark::State &state)
{
    t_class *c = wide_class();
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        object_dictionary_addprototypedefaults(d, c);
        benchmark::DoNotOptimize(d);
        object_free(d);
    }
}
BENCHMARK(BM_AddPrototypeDefaults40)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_AddPrototypeDefaults40, "under 10 us per creation dictionary (40 attributes)");

}  // namespace
