// SPDX-License-Identifier: GPL-3.0-or-later
/* Parallel workers: the fixed cost of one execution, an empty procedure on 8 workers (seven
   pool threads woken, one wait). Target: under 50 us. Private pools for comparison. */
#include <benchmark/benchmark.h>

#include "zol_workers.h"

namespace {

void nothing(t_sysparallel_worker *)
{
}

void BM_ParallelExecuteEmpty(benchmark::State &state)
{
    t_sysparallel_task *task =
        sysparallel_task_new(nullptr, nothing, static_cast<int32_t>(state.range(0)));
    task->priority = static_cast<uint8_t>(state.range(1));
    sysparallel_task_execute(task);  // makes the pool threads outside the timing
    for (auto _ : state) {
        if (sysparallel_task_execute(task) != ZOL_ERR_NONE) state.SkipWithError("pool busy");
    }
    sysparallel_task_free(task);
}
BENCHMARK(BM_ParallelExecuteEmpty)
    ->Args({8, 0})
    ->Args({8, 0x20})
    ->Args({4, 0})
    ->Args({2, 0})
    ->Args({1, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
