// SPDX-License-Identifier: GPL-3.0-or-later
/* Parallel workers: the fixed cost of one execution, an empty procedure on 8 workers (seven
   pool threads woken, one wait). Target: under 50 us. Private pools for comparison, and the
   floor of this machine: seven bare threads sleeping on a condition, woken together and
   waited for, with nothing of the kernel around them. */
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/support/bench_target.h"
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
ZOL_BENCH_TARGET(BM_ParallelExecuteEmpty, "< 50 us on 8 workers");
BENCHMARK(BM_ParallelExecuteEmpty)
    ->Args({8, 0})
    ->Args({8, 0x20})
    ->Args({4, 0})
    ->Args({2, 0})
    ->Args({1, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

/* Seven threads that wait for a new round, count themselves done and wait again. */
struct BareWake {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    long round = 0;
    int finished = 0;
    bool quit = false;
    std::vector<std::thread> threads;
    explicit BareWake(int count)
    {
        for (int i = 0; i < count; ++i) threads.emplace_back([this] { serve(); });
    }
    ~BareWake()
    {
        {
            std::scoped_lock hold(lock);
            quit = true;
        }
        wake.notify_all();
        for (std::thread &t : threads) t.join();
    }
    void serve()
    {
        long seen = 0;
        std::unique_lock hold(lock);
        for (;;) {
            wake.wait(hold, [&] { return quit || round != seen; });
            if (quit) return;
            seen = round;
            if (++finished == static_cast<int>(threads.size())) done.notify_one();
        }
    }
    void execute()
    {
        std::unique_lock hold(lock);
        finished = 0;
        ++round;
        wake.notify_all();
        done.wait(hold, [&] { return finished == static_cast<int>(threads.size()); });
    }
};

void BM_BareWakeSeven(benchmark::State &state)
{
    BareWake pool(7);
    pool.execute();
    for (auto _ : state) pool.execute();
}
BENCHMARK(BM_BareWakeSeven)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
