// SPDX-License-Identifier: GPL-3.0-or-later
/* Box paths and drawing order: the path of a box 20 sub-patchers deep should take under 20 us;
   "sendtoback" on a box of a 5,000-box patcher (100 of them in the background) under 1 ms;
   reading the background count independent of the number of boxes. Each benchmark's label
   states its target. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_patcher.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_patcher.h"

namespace {

// An object box class whose object is an empty patcher, as an embedded patcher's is.
void *nest_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return benchpatcher_new();
}

void register_nest()
{
    static bool done = [] {
        t_class *c = class_new("zbnest", as_method(nest_new), nullptr, sizeof(t_object), nullptr,
                               ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

void BM_BoxPathDepth20(benchmark::State &state)
{
    register_nest();
    t_object *top = benchpatcher_new();
    t_object *inside = top;
    for (int level = 0; level < 20; ++level) {
        t_dictionary *d = benchpatcher_boxdictionary("newobj", "zbnest", 0, 0);
        t_object *box = newobject_fromdictionary(inside, d);
        object_free(d);
        inside = box ? jbox_get_object(box) : nullptr;
        if (!inside || !jpatcher_is(inside)) {
            state.SkipWithError("nesting failed");
            object_free(top);
            return;
        }
    }
    t_object *leaf = benchpatcher_addbox(inside, 0);
    size_t length = 0;
    for (auto _ : state) {
        t_symbol *path = jbox_get_boxpath(leaf);
        benchmark::DoNotOptimize(path);
        length = std::string(path->s_name).size();
    }
    object_free(top);
    state.counters["path_chars"] = static_cast<double>(length);
    state.SetLabel("target: under 20 us");
}
BENCHMARK(BM_BoxPathDepth20)->Unit(benchmark::kMicrosecond);

// Each round sends the front-most box to the back of the normal boxes, so every round moves a
// box the whole length of the list.
void BM_SendToBack5000(benchmark::State &state)
{
    t_object *p = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(p, 5000, 100);
    for (size_t i = 0; i < 100 && i < boxes.size(); ++i)
        object_attr_setlong(boxes[i * 50], gensym("background"), 1);
    t_linklist *list = jpatcher_boxlist(p);
    t_symbol *sendtoback = gensym("sendtoback");
    for (auto _ : state) {
        void *front = nullptr;
        linklist_last(list, &front);
        benchmark::DoNotOptimize(object_method(front, sendtoback));
    }
    object_free(p);
    state.SetLabel("target: under 1 ms");
}
BENCHMARK(BM_SendToBack5000)->Unit(benchmark::kMicrosecond);

// "bgcount" and "fgcount" of patchers of 1,000 and 10,000 boxes, one in 50 of them in the
// background: the patcher keeps the count, so ten times the boxes take the same time.
void BM_BackgroundCount(benchmark::State &state)
{
    const auto n = static_cast<size_t>(state.range(0));
    t_object *p = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(p, static_cast<int>(n), 100);
    for (size_t i = 0; i < boxes.size(); i += 50)
        object_attr_setlong(boxes[i], gensym("background"), 1);
    t_symbol *bgcount = gensym("bgcount"), *fgcount = gensym("fgcount");
    t_atom_long background = 0;
    for (auto _ : state) {
        background = object_attr_getlong(p, bgcount);
        benchmark::DoNotOptimize(object_attr_getlong(p, fgcount));
    }
    if (background != static_cast<t_atom_long>((n + 49) / 50))
        state.SkipWithError("the count is wrong");
    object_free(p);
    state.counters["boxes"] = static_cast<double>(n);
    state.SetLabel("target: the same at 10x the boxes, under 1 us");
}
BENCHMARK(BM_BackgroundCount)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
