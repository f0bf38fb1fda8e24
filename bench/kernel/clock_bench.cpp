// SPDX-License-Identifier: GPL-3.0-or-later
/* Setting and firing clocks with 1,000 others pending on the global list. Target: one insert
   plus the tick that fires it under 5 us on average. Besides a clock set due at once (first on
   the list): 1,000 repeating clocks, each setting itself again from its callback one period on
   (after every other pending clock, as metronomes do) or a random delay on; and an insert that
   walks the whole list followed by its unset, the costliest placement. */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "bench/support/bench_target.h"

namespace {

constexpr int pending_count = 1000;

void nothing(void *)
{
}

struct Pending {
    std::vector<t_clock *> clocks;
    double now;
    explicit Pending(double now) : now(now)
    {
        for (int i = 0; i < pending_count; ++i) {
            t_clock *c = clock_new_withscheduler(nullptr, as_method(nothing), scheduler_global());
            clock_fset(c, now + 1.0e6 + i);  // far beyond every tick of the run
            clocks.push_back(c);
        }
    }
    ~Pending()
    {
        for (t_clock *c : clocks) object_free(c);
    }
};

void BM_ClockInsertAndFire(benchmark::State &state)
{
    double now = 1.0e3;
    sched_tick(1, &now);
    Pending pending(now);
    t_clock *c = clock_new_withscheduler(nullptr, as_method(nothing), scheduler_global());
    for (auto _ : state) {
        now += 1.0;
        clock_fset(c, now);
        sched_tick(1, &now);
    }
    object_free(c);
}
ZOL_BENCH_TARGET(BM_ClockInsertAndFire, "< 5 us");
BENCHMARK(BM_ClockInsertAndFire);

struct Repeating {
    t_clock *clock;
    double *period;   /* ms; negative: a random delay */
    std::minstd_rand *random;
    int64_t *fired;
};

void repeat(void *argument)
{
    auto *r = static_cast<Repeating *>(argument);
    ++*r->fired;
    double delay = *r->period > 0.0
                       ? *r->period
                       : 1.0 + static_cast<double>((*r->random)() % 1999000) / 1000.0;
    clock_fdelay(r->clock, delay);
}

// Each tick 1 ms on; per fired clock: one tick's share plus its insert among 999 others.
void repeating(benchmark::State &state, double period)
{
    double now = 3.0e3 + (period > 0.0 ? 0.0 : 1.0e7);
    sched_tick(1, &now);
    std::minstd_rand random(12345);
    int64_t fired = 0;
    std::vector<Repeating> clocks(pending_count);
    for (int i = 0; i < pending_count; ++i) {
        Repeating &r = clocks[static_cast<size_t>(i)];
        r = {clock_new_withscheduler(&r, as_method(repeat), scheduler_global()), &period, &random,
             &fired};
        clock_fset(r.clock, now + 0.5 + i);  // one due per millisecond
    }
    for (auto _ : state) {
        now += 1.0;
        sched_tick(1, &now);
    }
    state.SetItemsProcessed(fired);
    state.counters["fired_per_tick"] =
        static_cast<double>(fired) / static_cast<double>(state.iterations());
    for (Repeating &r : clocks) object_free(r.clock);
}

void BM_ClockRepeatingAfterAllPending(benchmark::State &state)
{
    repeating(state, static_cast<double>(pending_count));
}
BENCHMARK(BM_ClockRepeatingAfterAllPending);

void BM_ClockRepeatingRandomDelay(benchmark::State &state)
{
    repeating(state, -1.0);
}
BENCHMARK(BM_ClockRepeatingRandomDelay);

void BM_ClockInsertLastAndUnset(benchmark::State &state)
{
    double now = 2.0e3;
    sched_tick(1, &now);
    Pending pending(now);
    t_clock *c = clock_new_withscheduler(nullptr, as_method(nothing), scheduler_global());
    for (auto _ : state) {
        clock_fset(c, now + 2.0e6);
        clock_unset(c);
    }
    object_free(c);
}
BENCHMARK(BM_ClockInsertLastAndUnset);

}  // namespace
