// SPDX-License-Identifier: GPL-3.0-or-later
/* Background tasks: the time from submitting a task to its start on an idle worker. Idle
   workers look for work every 5 ms, so this is about half that on average; reported, no
   target. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "zol_async.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    std::atomic<Clock::rep> at{0};
};

void mark_start(t_object *, void *argument, t_backgroundtask *)
{
    static_cast<Start *>(argument)->at.store(Clock::now().time_since_epoch().count());
}

void BM_BackgroundTaskSubmitToStart(benchmark::State &state)
{
    for (auto _ : state) {
        Start start;
        t_backgroundtask *task = nullptr;
        const Clock::time_point submitted = Clock::now();
        backgroundtask_execute(nullptr, &start, mark_start, nullptr, &task, 0);
        backgroundtask_join(task);
        const Clock::time_point began{Clock::duration(start.at.load())};
        state.SetIterationTime(std::chrono::duration<double>(began - submitted).count());
    }
}
BENCHMARK(BM_BackgroundTaskSubmitToStart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
