// SPDX-License-Identifier: GPL-3.0-or-later
/* Musical time: itm_tickstobarbeatunits should take under 100 ns, and setting a time value
   then reading it in ms (time_setvalue + time_getms) under 2 us. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_itm.h"
#include "zol_time.h"

namespace {

// Times two conversions of musical time: a tick count into bars, beats and units on the global
// itm, and a value in ticks into milliseconds through a time object. The second needs an owner
// object of a registered class, which is set up before its timed loop.
void BM_TicksToBarBeatUnits(benchmark::State &state)
{
    t_itm *keeper = itm_getglobal();
    double ticks = 0.0;
    int32_t bars = 0, beats = 0;
    double units = 0.0;
    for (auto _ : state) {
        // Gives each call a new position: 37, 74, 111 and so on.
        ticks += 37.0;
        itm_tickstobarbeatunits(keeper, ticks, &bars, &beats, &units, 1);
        benchmark::DoNotOptimize(units);
    }
}
ZOL_BENCH_TARGET(BM_TicksToBarBeatUnits, "< 100 ns");
BENCHMARK(BM_TicksToBarBeatUnits);

struct Owner {
    t_object ob;
};

void BM_TimeSetValueAndGetMs(benchmark::State &state)
{
    t_class *c = class_new("bench_time_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
    class_register(gensym("nobox"), c);
    auto *owner = static_cast<t_object *>(object_alloc(c));
    t_timeobject *value = time_new(owner, gensym("interval"), nullptr, 0);
    // A number followed by its unit: 480 ticks.
    t_atom a[2];
    atom_setfloat(a, 480.0);
    atom_setsym(a + 1, gensym("ticks"));
    double ms = 0.0;
    for (auto _ : state) {
        time_setvalue(value, nullptr, 2, a);
        // Summing uses each result, so one DoNotOptimize after the loop is enough.
        ms += time_getms(value);
    }
    benchmark::DoNotOptimize(ms);
    // Freed before the owner it was made with.
    object_free(value);
    object_free(owner);
}
ZOL_BENCH_TARGET(BM_TimeSetValueAndGetMs, "< 2 us");
BENCHMARK(BM_TimeSetValueAndGetMs);

}  // namespace
