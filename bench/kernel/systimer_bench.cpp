// SPDX-License-Identifier: GPL-3.0-or-later
/* The running system timer at a 1 ms interval. Periods: with overdrive on the timer thread ticks
   the scheduler itself, and a clock that sets itself just past each tick records the monotonic
   time of every tick; the counters give the 99th percentile and the largest of |period - 1 ms|
   over 10,000 periods. Target: 99th percentile under 0.5 ms on an idle machine. Idle CPU: the
   process's CPU time over five seconds of wall time while the timer runs with nothing to do, with
   overdrive on and off. Target: under 1%. Both run once; their wall time is the measurement.
   Beside them, the floor this machine sets: a bare thread sleeping to absolute 1 ms deadlines
   and doing nothing else, measured the same two ways. Where the bare loop's figure is already
   above a target, that target is beyond this machine, and the label says so. Idle wakes: one
   clock due each second and nothing else, the timer's wakes a second over five seconds, with
   overdrive on, and off with a stand-in for the main-thread pump. Target: fewer than 20. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/thread_os.h"
#include "bench/support/bench_turns.h"
#include "bench/support/sleep_floor.h"
#include "bench/support/bench_target.h"

namespace {

constexpr int period_count = 10000;
constexpr double period_ms = 1.0;

struct Ticks {
    std::vector<double> at;  /* monotonic ms of each tick, written on the timer thread */
    std::atomic<int> count{0};
    t_clock *clock = nullptr;
};

void note_tick(void *argument)
{
    auto *ticks = static_cast<Ticks *>(argument);
    int n = ticks->count.load(std::memory_order_relaxed);
    if (n >= static_cast<int>(ticks->at.size())) return;
    ticks->at[static_cast<size_t>(n)] = os_monotonic_ms();
    ticks->count.store(n + 1, std::memory_order_release);
    // Just past this tick's own time: due at the very next tick, never twice in one.
    clock_fset(ticks->clock, systimer_getticktime() + 0.001);
}

/* The floor: the bare loop's 99th percentile period error and its CPU share. */
void BM_BareSleepLoop(benchmark::State &state)
{
    BareSleepLoop loop;
    for (auto _ : state) loop = bench_run_bare_sleep_loop(period_count, period_ms);
    const double p99 = bench_percentile(bench_period_errors(loop.at, period_ms), 0.99);
    const double cpu = 100.0 * loop.cpu_ms / loop.wall_ms;
    state.counters["p99_error_ms"] = p99;
    state.counters["cpu_percent"] = cpu;
    std::string label = "machine floor:";
    label += p99 >= 0.5 ? " p99 target 0.5 ms is beyond this machine;" : " p99 target reachable;";
    label += cpu >= 1.0 ? " 1% CPU target is beyond this machine" : " 1% CPU target reachable";
    state.SetLabel(label);
}
BENCHMARK(BM_BareSleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SystimerPeriodError(benchmark::State &state)
{
    systimer_stop();
    systimer_setinterval(period_ms);
    sched_setoverdrive(1);
    Ticks ticks;
    ticks.at.assign(period_count + 1, 0.0);
    ticks.clock = clock_new_withscheduler(&ticks, as_method(note_tick), scheduler_global());
    for (auto _ : state) {
        systimer_arm();
        clock_fset(ticks.clock, systimer_getticktime() + 0.001);
        while (ticks.count.load(std::memory_order_acquire) < period_count + 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        systimer_stop();
    }
    std::vector<double> errors;
    double longest = 0.0;
    for (int i = 1; i <= period_count; ++i) {
        double period = ticks.at[static_cast<size_t>(i)] - ticks.at[static_cast<size_t>(i - 1)];
        errors.push_back(std::fabs(period - period_ms));
        longest = std::max(longest, period);
    }
    state.counters["periods"] = period_count;
    state.counters["p99_error_ms"] = bench_percentile(errors, 0.99);
    state.counters["p50_error_ms"] = bench_percentile(errors, 0.50);
    state.counters["max_error_ms"] = bench_percentile(errors, 1.0);
    state.counters["longest_ms"] = longest;
    object_free(ticks.clock);
    sched_setoverdrive(0);
    systimer_arm();
}
ZOL_BENCH_TARGET(BM_SystimerPeriodError,
                 "p99_error_ms < 0.5 on an idle machine (floor: BM_BareSleepLoop)");
BENCHMARK(BM_SystimerPeriodError)->Iterations(1)->Unit(benchmark::kMillisecond);

double process_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void BM_SystimerIdleCpu(benchmark::State &state)
{
    const bool overdrive = state.range(0) != 0;
    systimer_stop();
    systimer_setinterval(period_ms);
    sched_setoverdrive(overdrive ? 1 : 0);
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
        systimer_arm();
        double cpu_start = process_cpu_ms(), wall_start = os_monotonic_ms();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        cpu = process_cpu_ms() - cpu_start;
        wall = os_monotonic_ms() - wall_start;
        systimer_stop();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    sched_setoverdrive(0);
    systimer_arm();
}
ZOL_BENCH_TARGET(BM_SystimerIdleCpu, "cpu_percent < 1 (floor: BM_BareSleepLoop)");
BENCHMARK(BM_SystimerIdleCpu)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// Set again one second on each time it fires.
void once_a_second(void *argument)
{
    auto *clock = static_cast<t_clock *>(*static_cast<t_clock **>(argument));
    clock_fdelay(clock, 1000.0);
}

// Stands in for the main-thread pump: a tick at the timer's time whenever the timer asks.
struct Pump {
    std::mutex lock;
    std::condition_variable asked;
    bool wanted = false;
    bool ending = false;
    std::thread thread{[this] { run(); }};
    void run()
    {
        std::unique_lock guard(lock);
        for (;;) {
            asked.wait(guard, [this] { return wanted || ending; });
            if (ending) return;
            wanted = false;
            guard.unlock();
            double time = systimer_getticktime();
            sched_tick(1, &time);
            guard.lock();
        }
    }
    ~Pump()
    {
        {
            std::scoped_lock guard(lock);
            ending = true;
        }
        asked.notify_one();
        thread.join();
    }
};
Pump *pump = nullptr;

void wake_pump()
{
    {
        std::scoped_lock guard(pump->lock);
        pump->wanted = true;
    }
    pump->asked.notify_one();
}

void BM_SystimerIdleWakes(benchmark::State &state)
{
    const bool overdrive = state.range(0) != 0;
    systimer_stop();
    systimer_setinterval(period_ms);
    sched_setoverdrive(overdrive ? 1 : 0);
    Pump standin;
    pump = &standin;
    if (!overdrive) sched_setwakehook(SCHED_WAKE_SCHEDULER, wake_pump);
    t_clock *clock = nullptr;
    clock = clock_new_withscheduler(&clock, as_method(once_a_second), scheduler_global());
    double per_second = 0.0;
    for (auto _ : state) {
        systimer_arm();
        clock_fdelay(clock, 1000.0);
        const uint64_t wakes_start = systimer_wakes();
        const double wall_start = os_monotonic_ms();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = os_monotonic_ms() - wall_start;
        per_second = static_cast<double>(systimer_wakes() - wakes_start) * 1000.0 / wall;
        systimer_stop();
    }
    object_free(clock);
    sched_setwakehook(SCHED_WAKE_SCHEDULER, nullptr);
    pump = nullptr;
    state.counters["wakes_per_second"] = per_second;
    sched_setoverdrive(0);
    systimer_arm();
}
ZOL_BENCH_TARGET(BM_SystimerIdleWakes, "wakes_per_second < 20");
BENCHMARK(BM_SystimerIdleWakes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
