// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's ring of pending lines, which every line posted from another thread passes: a
   push with no other poster (target under 50 ns), a drain of one default chunk of 128 entries
   (under 2 us), and one million pushes from four threads while the consumer drains (under
   1 s, nothing lost). Filling and emptying around the measured part is not timed. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/support/bench_target.h"
#include "ui/console/postqueue_internal.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

using Clock = std::chrono::steady_clock;

void *token(uintptr_t n)
{
    return reinterpret_cast<void *>(n + 1);
}

/* A ring at the default sizes, in memory of its own. */
struct Ring {
    Ring()
    {
        preferences_setlong("zolwindow_queuesize", 10000);
        preferences_setlong("zolwindow_dequeuesize", 128);
        x = postqueue_init(memory);
    }
    ~Ring() { postqueue_destroy(x); }
    /* Empties the ring; how many entries it held. */
    int64_t drain_all()
    {
        int64_t taken = 0;
        for (;;) {
            void **block = nullptr;
            int32_t n = postqueue_drain(x, &block);
            sysmem_freeptr(block);
            if (n == 0) return taken;
            taken += n;
        }
    }
    alignas(t_postqueue) unsigned char memory[sizeof(t_postqueue)];
    t_postqueue *x = nullptr;
};

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration times a run of pushes that fits the ring, then empties it untimed.
void BM_PostqueuePushUncontended(benchmark::State &state)
{
    constexpr int run = 9000;
    Ring ring;
    int64_t refused = 0;
    double timed = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < run; ++i) refused += postqueue_push(ring.x, token(uintptr_t(i)));
        double elapsed = seconds_since(start);
        state.SetIterationTime(elapsed);
        timed += elapsed;
        ring.drain_all();
    }
    if (refused != 0) state.SkipWithError("a push into a ring with room was refused");
    state.counters["ns/push"] = timed * 1e9 / (double(state.iterations()) * run);
}
ZOL_BENCH_TARGET(BM_PostqueuePushUncontended, "< 50 ns a push (ns/push)");
BENCHMARK(BM_PostqueuePushUncontended)->UseManualTime();

// Each iteration fills one chunk untimed and times its drain.
void BM_PostqueueDrain128(benchmark::State &state)
{
    Ring ring;
    int64_t wrong = 0;
    double timed = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 128; ++i) postqueue_push(ring.x, token(uintptr_t(i)));
        void **block = nullptr;
        Clock::time_point start = Clock::now();
        int32_t n = postqueue_drain(ring.x, &block);
        benchmark::DoNotOptimize(block);
        double elapsed = seconds_since(start);
        state.SetIterationTime(elapsed);
        timed += elapsed;
        wrong += n != 128;
        sysmem_freeptr(block);
    }
    if (wrong != 0) state.SkipWithError("a drain took another count than 128");
    state.counters["ns/drain"] = timed * 1e9 / double(state.iterations());
}
ZOL_BENCH_TARGET(BM_PostqueueDrain128, "< 2 us a drain of 128");
BENCHMARK(BM_PostqueueDrain128)->UseManualTime();

// Four posting threads push 250,000 entries each, retrying when full; this thread drains.
void BM_PostqueueMillionFromFourThreads(benchmark::State &state)
{
    constexpr int producers = 4;
    constexpr uintptr_t per_producer = 250000;
    int64_t lost = 0;
    for (auto _ : state) {
        Ring ring;
        std::atomic<int> finished{0};
        Clock::time_point start = Clock::now();
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&ring, &finished] {
                for (uintptr_t i = 0; i < per_producer; ++i)
                    while (postqueue_push(ring.x, token(i)) != 0) std::this_thread::yield();
                finished.fetch_add(1, std::memory_order_release);
            });
        }
        int64_t received = 0;
        for (;;) {
            bool all_done = finished.load(std::memory_order_acquire) == producers;
            void **block = nullptr;
            int32_t n = postqueue_drain(ring.x, &block);
            sysmem_freeptr(block);
            received += n;
            if (n == 0 && all_done) break;
        }
        state.SetIterationTime(seconds_since(start));
        for (std::thread &t : threads) t.join();
        lost += int64_t(producers * per_producer) - received;
    }
    if (lost != 0) state.SkipWithError("entries were lost or taken twice");
}
ZOL_BENCH_TARGET(BM_PostqueueMillionFromFourThreads, "< 1 s for 1,000,000, nothing lost");
BENCHMARK(BM_PostqueueMillionFromFourThreads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
