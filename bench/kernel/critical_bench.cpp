// SPDX-License-Identifier: GPL-3.0-or-later
/* Uncontended lock and unlock of critical regions and mutexes: the price every kernel section
   pays when nobody else wants the lock. Target: an own region's enter and exit pair under 30 ns. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_systhread.h"

namespace {

void BM_CriticalEnterExit(benchmark::State &state)
{
    t_critical region = nullptr;
    critical_new(&region);
    for (auto _ : state) {
        critical_enter(region);
        critical_exit(region);
    }
    critical_free(region);
}
ZOL_BENCH_TARGET(BM_CriticalEnterExit, "< 30 ns");
BENCHMARK(BM_CriticalEnterExit);

void BM_GlobalRegionEnterExit(benchmark::State &state)
{
    for (auto _ : state) {
        critical_enter(nullptr);
        critical_exit(nullptr);
    }
}
BENCHMARK(BM_GlobalRegionEnterExit);

void BM_MutexLockUnlock(benchmark::State &state)
{
    t_systhread_mutex mutex = nullptr;
    systhread_mutex_new(&mutex, 0);
    for (auto _ : state) {
        systhread_mutex_lock(mutex);
        systhread_mutex_unlock(mutex);
    }
    systhread_mutex_free(mutex);
}
BENCHMARK(BM_MutexLockUnlock);

}  // namespace
