// SPDX-License-Identifier: GPL-3.0-or-later
/* Freeing many objects that each keep a clock set, as stopping a patch of running metronomes
   does: each owner frees its clock, and its free then takes whatever clocks it still owns off
   the lists. Timed: freeing all n owners, for n = 1,000 and 10,000. Target: the time per owner
   (items_per_second) stays flat from n to 10n, that is the total grows about 10 times, not 100
   (the whole list walked for each owner). */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_clock.h"

namespace {

struct Ticker {
    t_object ob;
    t_clock *clock;
};

void tick_nothing(Ticker *)
{
}

void ticker_free(Ticker *x)
{
    object_free(x->clock);
}

t_class *ticker_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_ticker", nullptr, as_method(ticker_free),
                                  sizeof(Ticker), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// n owners, each with its clock set at its own time far ahead, as running metronomes are.
std::vector<Ticker *> running(int64_t n)
{
    std::vector<Ticker *> made;
    made.reserve(static_cast<size_t>(n));
    double now = 0.0;
    scheduler_estimatetime(scheduler_global(), &now);
    for (int64_t i = 0; i < n; ++i) {
        auto *x = static_cast<Ticker *>(object_alloc(ticker_class()));
        x->clock = clock_new(x, as_method(tick_nothing));
        clock_fset(x->clock, now + 1.0e7 + static_cast<double>(i));
        made.push_back(x);
    }
    return made;
}

void BM_FreeOwnersOfSetClocks(benchmark::State &state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Ticker *> made = running(n);
        state.ResumeTiming();
        for (Ticker *x : made) object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
ZOL_BENCH_TARGET(BM_FreeOwnersOfSetClocks, "items_per_second flat from 1,000 to 10,000 owners");
BENCHMARK(BM_FreeOwnersOfSetClocks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
