// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher document: making and freeing 10,000 empty patchers should take under 1 s; finding
   a box by id among 5,000, whether it is there or not, under 100 ns; and a patcher of N boxes
   and N cords should be made and freed in time linear in N: under 50 ms for 5,000 and under
   0.5 s for 40,000. Each benchmark's label states its target. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/object/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_patcher.h"

namespace {

struct BenchObject {
    t_object ob;
    t_outlet *out;
};

void *bench_new(t_symbol *, int32_t, t_atom *) noexcept
{
    static t_class *c = class_findbyname(gensym("box"), gensym("zpbench"));
    auto *x = static_cast<BenchObject *>(object_alloc(c));
    if (x) x->out = outlet_new(x, nullptr);
    return x;
}

void register_class()
{
    static bool done = [] {
        t_class *c = class_new("zpbench", as_method(bench_new), nullptr, sizeof(BenchObject),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

t_object *new_patcher()
{
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
}

t_object *add_box(t_object *patcher, double x)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), "zpbench");
    t_atom rect[4];
    atom_setfloat(&rect[0], x);
    atom_setfloat(&rect[1], 0.0);
    atom_setfloat(&rect[2], 40.0);
    atom_setfloat(&rect[3], 20.0);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box;
}

void BM_PatcherCreateFree10000(benchmark::State &state)
{
    std::vector<t_object *> patchers(10000);
    for (auto _ : state) {
        for (t_object *&p : patchers) p = new_patcher();
        for (t_object *p : patchers) object_free(p);
    }
    state.SetLabel("target: under 1 s");
}
BENCHMARK(BM_PatcherCreateFree10000)->Unit(benchmark::kMillisecond);

void BM_GetBoxFromId(benchmark::State &state)
{
    register_class();
    const bool hit = state.range(0) != 0;
    t_object *patcher = new_patcher();
    std::vector<t_symbol *> ids;
    for (int i = 0; i < 5000; ++i) {
        t_object *box = add_box(patcher, i);
        t_symbol *id = hit ? object_attr_getsym(box, gensym("id"))
                           : gensym(("missing-" + std::to_string(i)).c_str());
        ids.push_back(id);
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(jpatcher_getboxfromid(patcher, ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    object_free(patcher);
    state.SetLabel(hit ? "hit among 5,000; target: under 100 ns"
                       : "miss among 5,000; target: under 100 ns");
}
BENCHMARK(BM_GetBoxFromId)->Arg(1)->Arg(0);

// N boxes in a ring of N cords, made and freed.
void BM_BoxesAndCords(benchmark::State &state)
{
    register_class();
    const auto n = static_cast<int>(state.range(0));
    std::vector<t_object *> boxes(static_cast<size_t>(n));
    for (auto _ : state) {
        t_object *patcher = new_patcher();
        for (int i = 0; i < n; ++i) boxes[static_cast<size_t>(i)] = add_box(patcher, i);
        for (int i = 0; i < n; ++i) {
            t_atom cord[4];
            atom_setobj(&cord[0], boxes[static_cast<size_t>(i)]);
            atom_setlong(&cord[1], 0);
            atom_setobj(&cord[2], boxes[static_cast<size_t>((i + 1) % n)]);
            atom_setlong(&cord[3], 0);
            t_atom result;
            object_method_typed(patcher, gensym("connect"), 4, cord, &result);
        }
        object_free(patcher);
    }
    state.SetLabel(n <= 5000 ? "target: under 50 ms" : "target: under 500 ms");
}
// Both sizes are timed warm. Unwarmed, 40,000 ran once against many runs of 5,000 and looked
// superlinear; the first run in a process pays for new id symbols, heap chunks and fresh pages
// at every size alike (about 2.4 times a warm run), which the document-load bench measures.
BENCHMARK(BM_BoxesAndCords)
    ->Arg(5000)
    ->Arg(40000)
    ->MinWarmUpTime(1.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
