// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface modules' boxes in a patcher view: one step of the stepper's auto-repeat (its
   clock on a scheduler of the benchmark's own, run by hand at the 20 ms the interval ends at)
   allocates no block (the "blocks" counter must stay 0; "steps" counts the steps taken), and a 40 x 40 dial repaints in at
   most 50 us in each drawing style, the box component's own frame included. A keyboard slider
   of all 128 notes (75 white keys of 12 pixels, a chord held) repaints in at most 1 ms. A tab bar lays 64
   long labels out proportionally in at most 1 ms (the labels are cut one character at a time
   until the row fits); an entry box stores 2048 atoms from the scheduler thread in at most
   50 us. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "kernel/sched/systhread_internal.h"
#include "modules/tab/tab.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_jfont.h"
#include "zol_patcher.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

using mouse_method = void *(*)(t_object *, t_object *, t_pt, long);

double value_of(t_object *x)
{
    t_atom *av = nullptr;
    int32_t ac = 0;
    object_method(x, gensym("getvalueof"), &ac, &av);
    const double v = ac > 0 ? atom_getfloat(av) : 0;
    sysmem_freeptr(av);
    return v;
}

// A stepper of the patcher's, whose scheduler is the benchmark's own (clocks take their
// scheduler from their object's patcher when they are made).
t_object *own_stepper(t_object *patcher, t_scheduler *own)
{
    object_obex_storeflags(patcher, gensym("#S"), reinterpret_cast<t_object *>(own), 0);
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("stepper"));
    t_atom rect[4];
    const double r[4] = {20, 60, 20, 24};
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], r[i]);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box ? jbox_get_object(box) : nullptr;
}

void BM_StepperRepeatStep(benchmark::State &state)
{
    t_scheduler *own = scheduler_new();
    double now = 0;
    scheduler_settime(own, now);
    {
        OneBox f("stepper", 20, 24);  // the view
        t_object *x = f.patcher ? own_stepper(f.patcher, own) : nullptr;
        auto down = x ? reinterpret_cast<mouse_method>(zgetfn(x, gensym("mousedown"))) : nullptr;
        auto up = x ? reinterpret_cast<mouse_method>(zgetfn(x, gensym("mouseup"))) : nullptr;
        if (!down || !up) {
            state.SkipWithError("no stepper: the module did not load");
        } else {
            down(x, f.view, {10, 4}, 0);
            // Held long enough for the interval to reach its floor.
            for (int i = 0; i < 60; ++i) scheduler_run(own, now += 600);
            const double first = value_of(x);
            long blocks = 0;
            for (auto _ : state) {
                const long before = allocations.load(std::memory_order_relaxed);
                now += 20;
                scheduler_run(own, now);
                blocks += allocations.load(std::memory_order_relaxed) - before;
            }
            state.counters["blocks"] = static_cast<double>(blocks);
            // One step an iteration, or the clock was not on the benchmark's scheduler.
            state.counters["steps"] = value_of(x) - first;
            up(x, f.view, {10, 4}, 0);
        }
    }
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

void BM_PianokeysPaint(benchmark::State &state)
{
    OneBox f("pianokeys", 900, 53, [](t_dictionary *d) {
        dictionary_appendlong(d, gensym("offset"), 0);
        dictionary_appendlong(d, gensym("range"), 128);
        dictionary_appendlong(d, gensym("mode"), 1);
    });
    if (!f.component) {
        state.SkipWithError("no keyboard: the module did not load");
        return;
    }
    t_atom chord[6];
    const t_atom_long held[6] = {60, 100, 64, 90, 67, 80};
    for (int i = 0; i < 6; ++i) atom_setlong(&chord[i], held[i]);
    typedmess(jbox_get_object(f.box), gensym("chord"), 6, chord);
    const juce::Rectangle<int> area = f.component->getLocalBounds();
    for (auto _ : state) {
        juce::Image shot = f.component->createComponentSnapshot(area);
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_PianokeysPaint)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_PianokeysPaint, "at most 1 ms for 128 keys");
void BM_TabProportionalLayout(benchmark::State &state)
{
    OneBox f("tab", 400, 24, [](t_dictionary *d) {
        dictionary_appendlong(d, gensym("mode"), 1);
        std::vector<t_atom> names(64);
        for (int i = 0; i < 64; ++i) {
            const std::string name = "a rather long tab label, number " + std::to_string(i);
            atom_setsym(&names[size_t(i)], gensym(name.c_str()));
        }
        dictionary_appendatoms(d, gensym("tabs"), 64, names.data());
    });
    if (!f.box || object_classname(jbox_get_object(f.box)) != gensym("tab")) {
        state.SkipWithError("no tab bar: the module did not load");
        return;
    }
    auto *x = reinterpret_cast<t_tab *>(jbox_get_object(f.box));
    t_jfont *font = jbox_createfont(f.box);
    t_tablayout layout{};
    for (auto _ : state) {
        tab_layout(x, font, 400, 24, &layout);
        benchmark::DoNotOptimize(layout);
    }
    state.counters["last limit"] = layout.limit[63];
    jfont_destroy(font);
}
BENCHMARK(BM_TabProportionalLayout)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_TabProportionalLayout, "at most 1 ms for 64 long labels");

void BM_EntryboxStoreFromScheduler(benchmark::State &state)
{
    OneBox f("entrybox", 100, 50);
    t_object *x = f.box ? jbox_get_object(f.box) : nullptr;
    if (!x || object_classname(x) != gensym("entrybox")) {
        state.SkipWithError("no entry box: the module did not load");
        return;
    }
    std::vector<t_atom> atoms(2048);
    for (size_t i = 0; i < atoms.size(); ++i) atom_setlong(&atoms[i], t_atom_long(i));
    for (auto _ : state) {
        // Timed on a thread of the scheduler's kind; making and joining it is not counted.
        double seconds = 0;
        std::thread scheduler([&] {
            systhread_markastimerthread();
            const auto start = std::chrono::steady_clock::now();
            typedmess(x, gensym("set"), int32_t(atoms.size()), atoms.data());
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                          .count();
        });
        scheduler.join();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_EntryboxStoreFromScheduler)->UseManualTime()->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_EntryboxStoreFromScheduler, "at most 50 us per 2048-atom store");

}  // namespace
