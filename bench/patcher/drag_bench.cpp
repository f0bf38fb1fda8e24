// SPDX-License-Identifier: GPL-3.0-or-later
/* What a drag asks on every move: a patcher's "acceptsdrag" under 50 us and a box's under
   20 us, each with the action list cleared first as the drop target does. The patcher is asked
   about a colour, found late in its table; the box about a colour (a walk of its attributes)
   and about two attribute names. The role test over 1,000 items under 1 ms, and the drag object
   of a 1,000-file drag found again under 2 ms. */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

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

// Every move over a target that tests roles walks all the items: 1,000 items of one role, the
// role the last one lacks, so both modes visit every item.
t_object *start_many(int n)
{
    t_object *drag = jdrag_get();
    jdrag_reset(drag);
    for (int i = 0; i < n; ++i) {
        auto *x = static_cast<Item *>(object_alloc(item_class()));
        x->dragrole = gensym(i + 1 < n ? "audiofile" : "imagefile");
        x->name = gensym("loop.wav");
        jdrag_additem(drag, &x->ob, JDRAG_ITEM_FREE);
    }
    return drag;
}

void BM_RoleMatchThousandItems(benchmark::State &state)
{
    t_object *drag = start_many(1000);
    t_symbol *role = gensym("imagefile");
    for (auto _ : state) {
        benchmark::DoNotOptimize(jdrag_matchdragrole(drag, role, 0));
        benchmark::DoNotOptimize(jdrag_matchdragrole(drag, role, 1));
    }
    jdrag_reset(drag);
}
BENCHMARK(BM_RoleMatchThousandItems)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_RoleMatchThousandItems, "under 1 ms for both modes over 1,000 items");

// A file drag from the desktop asks for its drag object on every event: the paths are digested
// again each time and the drag kept while the digest is the same.
void BM_ForFilesThousandPaths(benchmark::State &state)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i)
        paths.push_back("/home/someone/Music/samples/take " + std::to_string(i) + ".wav");
    std::vector<const char *> list;
    for (const auto &path : paths) list.push_back(path.c_str());
    int32_t isnew = 0;
    jdrag_forfiles(list.data(), int32_t(list.size()), &isnew);
    for (auto _ : state)
        benchmark::DoNotOptimize(jdrag_forfiles(list.data(), int32_t(list.size()), &isnew));
    state.counters["new"] = double(isnew);
    jdrag_reset(jdrag_get());
}
BENCHMARK(BM_ForFilesThousandPaths)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_ForFilesThousandPaths, "under 2 ms per event for 1,000 paths");

}  // namespace
