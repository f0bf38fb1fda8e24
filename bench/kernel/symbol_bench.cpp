// SPDX-License-Identifier: GPL-3.0-or-later
/* gensym on names that already exist, the common case: a run-time symbol of 16 characters (the
   most the hash reads) and a static symbol. Both should take no lock and allocate nothing;
   the target for a hit is well under 50 ns. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_object.h"

namespace {

void BM_GensymExistingName(benchmark::State &state)
{
    static const char name[] = "bench_sixteen_ch";
    static_assert(sizeof name - 1 == 16);
    t_symbol *made = gensym(name);
    for (auto _ : state) {
        t_symbol *s = gensym(name);
        benchmark::DoNotOptimize(s);
    }
    if (gensym(name) != made) state.SkipWithError("the name was made twice");
}
ZOL_BENCH_TARGET(BM_GensymExistingName, "well under 50 ns");
BENCHMARK(BM_GensymExistingName)->ThreadRange(1, 8);

void BM_GensymStaticName(benchmark::State &state)
{
    for (auto _ : state) {
        t_symbol *s = gensym("bang");
        benchmark::DoNotOptimize(s);
    }
}
ZOL_BENCH_TARGET(BM_GensymStaticName, "well under 50 ns");
BENCHMARK(BM_GensymStaticName);

}  // namespace
