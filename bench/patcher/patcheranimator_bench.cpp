// SPDX-License-Identifier: GPL-3.0-or-later
/* One tick of the patcher animator with 1,000 animations running: the clock's task on the
   animators' own scheduler, then the main thread's pass that tells every target its progress.
   The targets' "animate" does nothing, so the animator's own walk is what is measured. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/cords/jpatcheranimator.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_clock.h"

namespace {

struct Animated {
    t_object ob;
    double last;  // the progress last told
};

void *animated_animate(Animated *x, void *, double *progress, void *) noexcept
{
    x->last = *progress;
    return nullptr;
}

t_class *animated_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zb_animated", nullptr, nullptr, sizeof(Animated), nullptr, 0);
        class_addmethod(made, as_method(animated_animate), "animate", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_PatcherAnimatorTick1000(benchmark::State &state)
{
    t_scheduler *s = jpatchline_animationscheduler();
    scheduler_setchaintoglobal(s, 0);  // this bench moves its time
    double now = 0.0;
    scheduler_gettime(s, &now);
    t_object *animator = jpatcheranimator_get(nullptr);
    std::vector<t_object *> targets;
    for (int i = 0; i < 1000; ++i) {
        auto *x = static_cast<t_object *>(object_alloc(animated_class()));
        targets.push_back(x);
        jpatcheranimator_add(animator, x, nullptr, 1e12);  // runs for the whole bench
    }
    for (auto _ : state) {
        now += 33.0;
        scheduler_settime(s, now);
        scheduler_run(s, now);
        sched_dequeue();
    }
    benchmark::DoNotOptimize(reinterpret_cast<Animated *>(targets.back())->last);
    for (t_object *x : targets) {
        jpatcheranimator_remove(animator, x);
        object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PatcherAnimatorTick1000)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_PatcherAnimatorTick1000, "under 1 ms a tick");

}  // namespace
