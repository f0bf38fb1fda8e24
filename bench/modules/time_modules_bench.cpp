// SPDX-License-Identifier: GPL-3.0-or-later
/* The "metro" and "line" modules, loaded by class name as a patcher loads them. Per tick, in
   logical time the benchmark drives: neither allocates (blocks = 0). Load: 10,000 metros at
   1 ms, one scheduler tick firing all of them, as a share of one core's millisecond (target
   under 10 %). Real time, headless: a metro at 1, 5 and 10 ms on the running system timer with
   overdrive; the 99th percentile of |period - interval| in monotonic time (target under
   1.5 ms) and the count of periods whose logical length was not exactly the interval (target
   0). The floor of that load: the same 10,000 timers with nothing but a sorted list, popped,
   called and put back one period on, each in its own block as the clocks are. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/thread_os.h"
#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "bench/support/sleep_floor.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

void start(t_object *x, const char *selector, std::vector<t_atom> args)
{
    typedmess(x, gensym(selector), static_cast<int32_t>(args.size()), args.data());
}

// First, before the logical-time runs below move the scheduler's time far ahead.
// Records the monotonic and the logical time of every bang, on the timer thread.
struct Stamps {
    t_object ob;
    std::vector<double> *real;
    std::vector<double> *logical;
    std::atomic<int> *count;
};

void *stamps_bang(Stamps *x)
{
    int n = x->count->load(std::memory_order_relaxed);
    if (n >= static_cast<int>(x->real->size())) return nullptr;
    (*x->real)[static_cast<size_t>(n)] = os_monotonic_ms();
    (*x->logical)[static_cast<size_t>(n)] = clock_getftime(nullptr);
    x->count->store(n + 1, std::memory_order_release);
    return nullptr;
}

t_class *stamps_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_time_modules_stamps", nullptr, nullptr,
                                  sizeof(Stamps), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(stamps_bang), "bang", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_MetroRealTimeError(benchmark::State &state)
{
    const double interval = static_cast<double>(state.range(0));
    const int periods = static_cast<int>(2000.0 / interval);  // two seconds
    Fixture f;
    t_object *metro = f.make("metro", {num(state.range(0))});
    if (!metro) {
        state.SkipWithError("no metro module");
        return;
    }
    std::vector<double> real(static_cast<size_t>(periods) + 1, 0.0);
    std::vector<double> logical(real.size(), 0.0);
    std::atomic<int> count{0};
    auto *stamps = static_cast<Stamps *>(object_alloc(stamps_class()));
    stamps->real = &real;
    stamps->logical = &logical;
    stamps->count = &count;
    outlet_add(outlet_nth(metro, 0), stamps);
    systimer_stop();
    systimer_setinterval(1.0);
    sched_setoverdrive(1);
    for (auto _ : state) {
        systimer_arm();
        start(metro, "int", {num(1)});
        while (count.load(std::memory_order_acquire) < periods + 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        start(metro, "stop", {});
        systimer_stop();
    }
    sched_setoverdrive(0);
    systimer_arm();
    std::vector<double> errors;
    int inexact = 0;
    for (int i = 1; i <= periods; ++i) {
        size_t k = static_cast<size_t>(i);
        errors.push_back(std::fabs(real[k] - real[k - 1] - interval));
        if (logical[k] - logical[k - 1] != interval) ++inexact;
    }
    outlet_rm(outlet_nth(metro, 0), stamps);
    object_free(stamps);
    state.counters["periods"] = periods;
    state.counters["p99_error_ms"] = bench_percentile(errors, 0.99);
    state.counters["max_error_ms"] = bench_percentile(errors, 1.0);
    state.counters["inexact_logical"] = inexact;
    // The machine's own floor at this moment: a bare thread sleeping to the same deadlines.
    const BareSleepLoop bare = bench_run_bare_sleep_loop(periods, interval);
    state.counters["bare_p99_error_ms"] =
        bench_percentile(bench_period_errors(bare.at, interval), 0.99);
}
ZOL_BENCH_TARGET(BM_MetroRealTimeError,
                 "p99_error_ms < 1.5, inexact_logical = 0 (floor: bare_p99_error_ms, a bare "
                 "sleep loop of the same period run right after)");
BENCHMARK(BM_MetroRealTimeError)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_MetroTickBlocks(benchmark::State &state)
{
    Fixture f;
    t_object *metro = f.make("metro", {num(1)});
    if (!metro) {
        state.SkipWithError("no metro module");
        return;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(metro, 0), sink);
    double now = clock_getftime(nullptr);
    sched_tick(1, &now);
    start(metro, "int", {num(1)});
    timed(state, [&] {
        now += 1.0;
        sched_tick(1, &now);
    });
    start(metro, "stop", {});
    state.counters["ticks"] = static_cast<double>(sink->count);
}
ZOL_BENCH_TARGET(BM_MetroTickBlocks, "blocks = 0");
BENCHMARK(BM_MetroTickBlocks);

void BM_LineTickBlocks(benchmark::State &state)
{
    Fixture f;
    t_object *line = f.make("line", {num(0), num(1)});  // a grain of 1 ms
    if (!line) {
        state.SkipWithError("no line module");
        return;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(line, 0), sink);
    double now = clock_getftime(nullptr);
    sched_tick(1, &now);
    start(line, "list", {num(2000000000), num(2000000000)});  // one step a ms for weeks
    timed(state, [&] {
        now += 1.0;
        sched_tick(1, &now);
    });
    start(line, "stop", {});
    state.counters["ticks"] = static_cast<double>(sink->count);
}
ZOL_BENCH_TARGET(BM_LineTickBlocks, "blocks = 0");
BENCHMARK(BM_LineTickBlocks);

void start_all(std::vector<t_object *> *metros)
{
    for (t_object *metro : *metros) start(metro, "int", {num(1)});
}

void BM_TenThousandMetrosAt1ms(benchmark::State &state)
{
    constexpr int count = 10000;
    Fixture f;
    Sink *sink = f.make_sink();
    std::vector<t_object *> metros;
    for (int i = 0; i < count; ++i) {
        t_object *metro = f.make("metro", {num(1)});
        if (!metro) {
            state.SkipWithError("no metro module");
            return;
        }
        outlet_add(outlet_nth(metro, 0), sink);
        metros.push_back(metro);
    }
    // Only the ticks driven here: a system timer left running by an earlier benchmark would
    // fire the same list from its own thread meanwhile.
    const bool timer_was_armed = systimer_isarmed() != 0;
    systimer_stop();
    sched_setpollthrottle(count * 2, nullptr);  // every metro of a millisecond in one tick
    double now = clock_getftime(nullptr);
    sched_tick(1, &now);
    // Started from one scheduler event, so all share one logical start time. Started from here,
    // between ticks, each would take the time estimated from the real clock, which moves on in
    // 2 ms steps while the loop runs: later metros would start ms after the first and miss the
    // first ticks, which the count per tick would average in.
    t_clock *starter = clock_new(&metros, reinterpret_cast<method>(start_all));
    clock_fset(starter, now);
    now += 1.0;
    sched_tick(1, &now);
    object_free(starter);
    t_atom_long before = sink->count;
    double wall_start = os_monotonic_ms();
    for (auto _ : state) {
        now += 1.0;
        sched_tick(1, &now);
    }
    double wall = os_monotonic_ms() - wall_start;
    for (t_object *metro : metros) start(metro, "stop", {});
    sched_setpollthrottle(40, nullptr);
    if (timer_was_armed) systimer_arm();
    double per_tick = static_cast<double>(sink->count - before) /
                      static_cast<double>(state.iterations());
    state.counters["bangs_per_tick"] = per_tick;
    // One tick serves a whole millisecond: its time over 1 ms is the share of a core.
    state.counters["core_percent"] = 100.0 * wall / static_cast<double>(state.iterations());
}
ZOL_BENCH_TARGET(BM_TenThousandMetrosAt1ms, "core_percent < 10, bangs_per_tick = 10000");
BENCHMARK(BM_TenThousandMetrosAt1ms)->Unit(benchmark::kMicrosecond);

// The least a timer list can do per metro tick: a doubly linked list sorted by time, the head
// popped while due, its function called through a pointer, then put back at the tail one period
// on. No scheduler, object or outlet: what is left is the list and the memory the timers sit in.
struct FloorTimer {
    FloorTimer *next;
    FloorTimer *previous;
    double key;
    void (*function)(FloorTimer *, long *);
    char payload[96];  // a clock, its time value and its metro do not share a cache line
};

[[gnu::noinline]] void floor_call(FloorTimer *, long *count)
{
    ++*count;
}

struct FloorList {
    FloorTimer *first = nullptr;
    FloorTimer *last = nullptr;

    void append(FloorTimer *t)
    {
        t->next = nullptr;
        t->previous = last;
        if (last) last->next = t;
        else first = t;
        last = t;
    }
    FloorTimer *pop_due(double until)
    {
        FloorTimer *t = first;
        if (!t || t->key > until) return nullptr;
        first = t->next;
        if (first) first->previous = nullptr;
        else last = nullptr;
        return t;
    }
};

void BM_TenThousandTimersFloor(benchmark::State &state)
{
    constexpr int count = 10000;
    std::vector<std::unique_ptr<FloorTimer>> timers;
    FloorList list;
    for (int i = 0; i < count; ++i) {
        timers.push_back(std::make_unique<FloorTimer>());
        timers.back()->key = 1.0;
        timers.back()->function = floor_call;
        list.append(timers.back().get());
    }
    long calls = 0;
    double now = 0.0;
    double wall_start = os_monotonic_ms();
    for (auto _ : state) {
        now += 1.0;
        while (FloorTimer *t = list.pop_due(now)) {
            t->function(t, &calls);
            t->key = now + 1.0;
            list.append(t);
        }
        benchmark::DoNotOptimize(calls);
    }
    double wall = os_monotonic_ms() - wall_start;
    state.counters["calls_per_tick"] =
        static_cast<double>(calls) / static_cast<double>(state.iterations());
    state.counters["core_percent"] = 100.0 * wall / static_cast<double>(state.iterations());
}
ZOL_BENCH_TARGET(BM_TenThousandTimersFloor, "reference for BM_TenThousandMetrosAt1ms");
BENCHMARK(BM_TenThousandTimersFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
