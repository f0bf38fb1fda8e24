// SPDX-License-Identifier: GPL-3.0-or-later
/* What a drag asks on every move: a patcher's "acceptsdrag" under 50 us and a box's under
   20 us, each with the action list cleared first as the drop target does. The patcher is asked
   about a colour, found late in its table; the box about a colour (a walk of its attributes)
   and about two attribute names. */
#include <benchmark/benchmark.h>

#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

struct Item {
    t_object ob;
    t_symbol *dragrole;
    t_symbol *name;
    t_symbol *label;
    double color[4];
};

void *item_getname(Item *x, t_symbol **out) noexcept
{
    if (out) *out = x->name;
    return nullptr;
}

t_class *item_class()
{
    static t_class *c = [] {
        t_class *made = class_new("benchdragitem", nullptr, nullptr, sizeof(Item), nullptr, 0, 0);
        class_addattr(made, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Item, dragrole)));
        class_addattr(made, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Item, label)));
        class_addattr(made, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Item, color)));
        class_addcodemethod(made, as_method(item_getname), "getname");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *start(std::initializer_list<std::pair<const char *, const char *>> items)
{
    t_object *drag = jdrag_get();
    jdrag_reset(drag);
    for (const auto &[role, name] : items) {
        auto *x = static_cast<Item *>(object_alloc(item_class()));
        x->dragrole = gensym(role);
        x->name = gensym(name);
        x->label = gensym("color");
        jdrag_additem(drag, &x->ob, JDRAG_ITEM_FREE);
    }
    return drag;
}

// An unlocked patcher: a locked one offers modules alone.
t_object *unlocked_patcher()
{
    t_object *patcher = benchpatcher_new();
    object_attr_setlong(patcher, gensym("locked"), 0);
    return patcher;
}

t_ptr_int ask(t_object *target, t_object *drag)
{
    jdrag_clearactions(drag);
    return reinterpret_cast<t_ptr_int>(object_method(target, gensym("acceptsdrag"), drag,
                                                     nullptr));
}

void BM_PatcherAcceptsColour(benchmark::State &state)
{
    t_object *patcher = unlocked_patcher();
    t_object *drag = start({{"color", ""}});
    for (auto _ : state) benchmark::DoNotOptimize(ask(patcher, drag));
    state.counters["actions"] = double(jdrag_actioncount(drag));
    jdrag_reset(drag);
    object_free(patcher);
}
BENCHMARK(BM_PatcherAcceptsColour)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_PatcherAcceptsColour, "under 50 us per question");

void BM_BoxAcceptsColour(benchmark::State &state)
{
    t_object *patcher = unlocked_patcher();
    t_object *box = benchpatcher_addbox(patcher, 10);
    t_object *drag = start({{"color", ""}});
    for (auto _ : state) benchmark::DoNotOptimize(ask(box, drag));
    state.counters["actions"] = double(jdrag_actioncount(drag));
    jdrag_reset(drag);
    object_free(patcher);
}
BENCHMARK(BM_BoxAcceptsColour)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_BoxAcceptsColour, "under 20 us per question");

void BM_BoxAcceptsAttributeNames(benchmark::State &state)
{
    t_object *patcher = unlocked_patcher();
    t_object *box = benchpatcher_addbox(patcher, 10);
    t_object *drag = start({{"attribute", "presentation"}, {"attribute", "hidden"}});
    for (auto _ : state) benchmark::DoNotOptimize(ask(box, drag));
    state.counters["actions"] = double(jdrag_actioncount(drag));
    jdrag_reset(drag);
    object_free(patcher);
}
BENCHMARK(BM_BoxAcceptsAttributeNames)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_BoxAcceptsAttributeNames, "under 20 us per question");

}  // namespace
