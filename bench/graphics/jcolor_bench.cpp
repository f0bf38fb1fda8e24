// SPDX-License-Identifier: GPL-3.0-or-later
/* Theme colours. Every draw looks its colours up by name and reads the record in place: the
   look-up by symbol plus reading the on colour should take under 20 ns and allocate nothing
   (the "blocks" counter stays 0). A change of colour reaches every object bound to it: one
   "color_modified" setting the bound attribute of 1,000 objects should take under 5 ms. */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_object.h"

namespace {

void BM_JcolorLookupOnColour(benchmark::State &state)
{
    t_symbol *name = gensym("toolbar_background_active");
    const double grey[4] = {0.5, 0.5, 0.5, 1.0};
    if (!jcolor_lookup(name)) jcolor_define(name, grey, nullptr, 0, nullptr, nullptr);
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        const t_jcolor *c = jcolor_lookup(name);
        double red = c->oncolor[0];
        double alpha = c->oncolor[3];
        benchmark::DoNotOptimize(red);
        benchmark::DoNotOptimize(alpha);
    }
    state.counters["blocks"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
}
ZOL_BENCH_TARGET(BM_JcolorLookupOnColour, "< 20 ns, no allocation");
BENCHMARK(BM_JcolorLookupOnColour);

struct Painted {
    t_object ob;
    struct hashtab *obex;
    double bgcolor[4];
};

t_class *painted_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_jcolor_painted", nullptr, nullptr, sizeof(Painted),
                                  nullptr, 0);
        class_obexoffset_set(made, offsetof(Painted, obex));
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Painted, bgcolor)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_ColourModifiedToThousandLinked(benchmark::State &state)
{
    t_symbol *name = gensym("bench_linked_colour");
    const double values[2][4] = {{0.1, 0.2, 0.3, 1.0}, {0.9, 0.8, 0.7, 1.0}};
    jcolor_define(name, values[0], nullptr, 0, nullptr, nullptr);
    std::vector<t_object *> objects;
    for (int i = 0; i < 1000; ++i) {
        auto *x = static_cast<t_object *>(object_alloc(painted_class()));
        jcolor_linkcolor(x, name, gensym("bgcolor"));
        objects.push_back(x);
    }
    int turn = 0;
    for (auto _ : state) jcolor_setoncolor(name, values[++turn & 1]);
    auto *last = reinterpret_cast<Painted *>(objects.back());
    if (last->bgcolor[0] != values[turn & 1][0]) state.SkipWithError("the change did not arrive");
    for (t_object *x : objects) object_free(x);
}
ZOL_BENCH_TARGET(BM_ColourModifiedToThousandLinked, "< 5 ms");
BENCHMARK(BM_ColourModifiedToThousandLinked)->Unit(benchmark::kMillisecond);

}  // namespace
