// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface text lookups, font numbers and object defaults. Every text shown passes through
   str_tr: a hit and a miss should each stay under 300 ns (no allocation: the answer is an
   interned symbol's name). Older documents name fonts by number: fontinfo_getnumber should
   stay under 200 ns. A changed default reaches every object of its class: applying a change
   to 5,000 objects should stay under 10 ms. Each figure is printed with its target. */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_translation.h"

namespace {

void BM_StrTrMiss(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(str_tr("A text no table translates"));
    state.SetLabel("target < 300 ns");
}
BENCHMARK(BM_StrTrMiss);

void BM_StrTrHit(benchmark::State &state)
{
    // With no translation installed a hit costs what a miss does: one interning, one lookup.
    for (auto _ : state) benchmark::DoNotOptimize(str_tr("Open"));
    state.SetLabel("target < 300 ns");
}
BENCHMARK(BM_StrTrHit);

void BM_FontInfoGetNumber(benchmark::State &state)
{
    t_symbol *name = gensym("times new roman");
    for (auto _ : state) benchmark::DoNotOptimize(fontinfo_getnumber(name));
    state.SetLabel("target < 200 ns");
}
BENCHMARK(BM_FontInfoGetNumber);

struct Boxlike {
    t_object ob;
    t_atom_long size;
};

t_class *boxlike_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_defaults_box", nullptr, nullptr, sizeof(Boxlike),
                                  nullptr, 0);
        class_addattr(made, attr_offset_new("size", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Boxlike, size)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_DefaultsSetIfUnchanged5000(benchmark::State &state)
{
    std::vector<t_object *> objects;
    for (int i = 0; i < 5000; ++i) {
        auto *x = static_cast<Boxlike *>(object_alloc(boxlike_class()));
        x->size = i % 2 ? 10 : 3;  // half still on the old default
        objects.push_back(&x->ob);
    }
    t_atom old_value;
    t_atom new_value;
    atom_setlong(&old_value, 10);
    atom_setlong(&new_value, 10);  // the same value, so every pass does the same work
    t_defaults_change change{nullptr, 1, &old_value, gensym("size"), gensym("bench_defaults_box"),
                             1, &new_value, gensym("bench_defaults_box_size")};
    for (auto _ : state) {
        for (t_object *x : objects) defaults_attr_setifunchanged(x, &change);
    }
    state.SetLabel("target < 10 ms");
    for (t_object *x : objects) object_free(x);
}
BENCHMARK(BM_DefaultsSetIfUnchanged5000)->Unit(benchmark::kMillisecond);

}  // namespace
