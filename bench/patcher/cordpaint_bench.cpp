// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord paths and painting: building the cached paths of 5,000 curved cords under 50 ms;
   repainting 1,000 cords whose paths are cached under 10 ms; one frame of the curved-cords
   animation over 1,000 cords (every path discarded, rebuilt with its wiggle and painted) under
   16 ms. Cords run diagonally between rows of boxes, so every one is a curve. */
#include <benchmark/benchmark.h>

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_prefs.h"

namespace {

// A drawing target answering "getjgraphics" with a context over an image.
struct Target {
    t_object ob;
    t_jgraphics *g;
};

void *target_getjgraphics(Target *x) noexcept
{
    return x->g;
}

t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpbenchcordtarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addcodemethod(made, as_method(target_getjgraphics), "getjgraphics");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct CordPatch {
    explicit CordPatch(int cords)
    {
        const int perRow = 50;
        patcher = benchpatcher_new();
        boxes = benchpatcher_addrows(patcher, cords + perRow + 1, perRow);
        for (int i = 0; i < cords; ++i) {
            t_atom atoms[5];
            atom_setobj(&atoms[0], patcher);
            atom_setobj(&atoms[1], boxes[size_t(i)]);
            atom_setlong(&atoms[2], 0);
            atom_setobj(&atoms[3], boxes[size_t(i + perRow + 1)]);
            atom_setlong(&atoms[4], 0);
            this->cords.push_back(static_cast<t_object *>(
                object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms)));
        }
        surface = jgraphics_image_surface_create(0, 3200, 1600);
        target = static_cast<Target *>(object_alloc(target_class()));
        target->g = jgraphics_create(surface);
    }
    ~CordPatch()
    {
        jgraphics_destroy(target->g);
        object_free(target);
        jgraphics_surface_destroy(surface);
        object_free(patcher);
    }
    void discard()
    {
        for (t_object *c : cords) jpatchline_discardpath(jpatchline_record(c));
    }
    void build()
    {
        for (t_object *c : cords) benchmark::DoNotOptimize(jpatchline_path(jpatchline_record(c)));
    }
    void paint()
    {
        for (t_object *c : cords)
            object_method(c, gensym("paint"), target, nullptr, nullptr);
    }
    t_object *patcher = nullptr;
    std::vector<t_object *> boxes;
    std::vector<t_object *> cords;
    t_jsurface *surface = nullptr;
    Target *target = nullptr;
};

void BM_CacheCurvedCords(benchmark::State &state)
{
    CordPatch f(5000);
    for (auto _ : state) {
        f.discard();
        f.build();
    }
    state.counters["cords"] = double(f.cords.size());
}
ZOL_BENCH_TARGET(BM_CacheCurvedCords, "under 50 ms");
BENCHMARK(BM_CacheCurvedCords)->Unit(benchmark::kMillisecond);

void BM_RepaintCachedCords(benchmark::State &state)
{
    CordPatch f(1000);
    f.paint();  // paths and outlines cached
    for (auto _ : state) f.paint();
    state.counters["cords"] = double(f.cords.size());
}
ZOL_BENCH_TARGET(BM_RepaintCachedCords, "under 10 ms");
BENCHMARK(BM_RepaintCachedCords)->Unit(benchmark::kMillisecond);

void BM_CurvedAnimationFrame(benchmark::State &state)
{
    CordPatch f(1000);
    // Switching the preference starts the animation; its clock, taken off the global
    // scheduler, is never run here, so every frame is built with the wiggle of its start.
    scheduler_setchaintoglobal(jpatchline_animationscheduler(), 0);
    const t_atom_long was = preferences_getlong("patchline_curved");
    preferences_setlong("patchline_curved", was ? 0 : 1);
    for (auto _ : state) {
        f.discard();
        f.paint();
    }
    preferences_setlong("patchline_curved", static_cast<int32_t>(was));
    state.counters["cords"] = double(f.cords.size());
}
ZOL_BENCH_TARGET(BM_CurvedAnimationFrame, "under 16 ms");
BENCHMARK(BM_CurvedAnimationFrame)->Unit(benchmark::kMillisecond);

}  // namespace
