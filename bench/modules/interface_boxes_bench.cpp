// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface modules' boxes in a patcher view: one step of the stepper's auto-repeat (its
   clock on a scheduler of the benchmark's own, run by hand at the 20 ms the interval ends at)
   allocates no block (the "blocks" counter must stay 0), and a 40 x 40 dial repaints in at
   most 50 us in each drawing style, the box component's own frame included. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_clock.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

using mouse_method = void *(*)(t_object *, t_object *, t_pt, long);

void BM_StepperRepeatStep(benchmark::State &state)
{
    t_scheduler *own = scheduler_new();
    t_scheduler *previous = scheduler_set(own);  // the stepper's clock goes on it
    double now = 0;
    scheduler_settime(own, now);
    {
        OneBox f("stepper", 20, 24);
        t_object *x = f.box ? jbox_get_object(f.box) : nullptr;
        auto down = x ? reinterpret_cast<mouse_method>(zgetfn(x, gensym("mousedown"))) : nullptr;
        auto up = x ? reinterpret_cast<mouse_method>(zgetfn(x, gensym("mouseup"))) : nullptr;
        if (!down || !up) {
            state.SkipWithError("no stepper: the module did not load");
        } else {
            down(x, f.view, {10, 4}, 0);
            // Held long enough for the interval to reach its floor.
            for (int i = 0; i < 60; ++i) scheduler_run(own, now += 600);
            long blocks = 0;
            for (auto _ : state) {
                const long before = allocations.load(std::memory_order_relaxed);
                now += 20;
                scheduler_run(own, now);
                blocks += allocations.load(std::memory_order_relaxed) - before;
            }
            state.counters["blocks"] = static_cast<double>(blocks);
            up(x, f.view, {10, 4}, 0);
        }
    }
    scheduler_set(previous);
    object_free(own);
}
BENCHMARK(BM_StepperRepeatStep);
ZOL_BENCH_TARGET(BM_StepperRepeatStep, "blocks 0");

void BM_DialPaint(benchmark::State &state)
{
    const auto mode = static_cast<t_atom_long>(state.range(0));
    OneBox f("dial", 40, 40, [mode](t_dictionary *d) {
        dictionary_appendlong(d, gensym("mode"), mode);
    });
    if (!f.component) {
        state.SkipWithError("no dial: the module did not load");
        return;
    }
    t_atom a;
    atom_setfloat(&a, 40);
    typedmess(jbox_get_object(f.box), gensym("set"), 1, &a);
    const juce::Rectangle<int> area = f.component->getLocalBounds();
    for (auto _ : state) {
        juce::Image shot = f.component->createComponentSnapshot(area);
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_DialPaint)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_DialPaint, "at most 50 us per 40 x 40 dial (argument: drawing style)");

}  // namespace
