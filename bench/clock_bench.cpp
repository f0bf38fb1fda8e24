// SPDX-License-Identifier: GPL-3.0-or-later
/* Setting and firing clocks with 1,000 others pending on the global list. Target: one insert
   plus the tick that fires it under 5 us on average. Also an insert that walks the whole list
   (a clock due after every other) followed by its unset, the costliest placement. */
#include <benchmark/benchmark.h>

#include <vector>

#include "kernel/object/method_cast.h"
#include "kernel/sched/scheduler_internal.h"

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
BENCHMARK(BM_ClockInsertAndFire);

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
