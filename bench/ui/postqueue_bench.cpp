// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's ring of pending lines, which every line posted from another thread passes: a
   push with no other poster (target under 50 ns), a drain of one default chunk of 128 entries
   (under 2 us), and one million pushes from four threads while the consumer drains (under
   1 s, nothing lost). Through the console model: eight threads posting while the main thread
   takes the lines (at least 1,000,000 posts a second), and one pass taking a chunk of 128
   lines into the list (at most 100 us). Filling and emptying around the measured part is not
   timed. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/support/bench_target.h"
#include "ui/console/postqueue_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "zol_dictionary.h"
#include "zol_post.h"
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
            int32_t n = postqueue_pop(x, &block);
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
        int32_t n = postqueue_pop(ring.x, &block);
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
            int32_t n = postqueue_pop(ring.x, &block);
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

// The singleton with nothing pending or listed; null when it cannot be made.
t_zolwindow *empty_model()
{
    object_poststring(nullptr, 0, 7, "");
    t_zolwindow *model = zolwindow_peek();
    if (!model) return nullptr;
    while (postqueue_count(model->ring) > 0) zolwindow_dequeue(model);
    object_method(model, gensym("clear"));
    return model;
}

// Eight threads post 125,000 lines each; this thread takes them into the list meanwhile and
// clears it now and then. Lines a full ring discards are counted, not waited for.
void BM_ConsoleEightPostingThreads(benchmark::State &state)
{
    constexpr int posters = 8;
    constexpr int per_poster = 125000;
    t_zolwindow *model = empty_model();
    if (!model) {
        state.SkipWithError("no console model");
        return;
    }
    std::vector<t_object *> objects;
    for (int p = 0; p < posters; ++p)
        objects.push_back(reinterpret_cast<t_object *>(dictionary_new()));
    int64_t listed = 0;
    for (auto _ : state) {
        std::atomic<int> finished{0};
        Clock::time_point start = Clock::now();
        std::vector<std::thread> threads;
        for (int p = 0; p < posters; ++p) {
            threads.emplace_back([&finished, x = objects[size_t(p)]] {
                for (int i = 0; i < per_poster; ++i) object_poststring(x, 0, 7, "line");
                finished.fetch_add(1, std::memory_order_release);
            });
        }
        while (finished.load(std::memory_order_acquire) < posters ||
               postqueue_count(model->ring) > 0) {
            zolwindow_dequeue(model);
            if (zolwindow_linecount(model) > 100000) {
                listed += zolwindow_linecount(model);
                object_method(model, gensym("clear"));
            }
        }
        state.SetIterationTime(seconds_since(start));
        for (std::thread &t : threads) t.join();
        listed += zolwindow_linecount(model);
        object_method(model, gensym("clear"));
    }
    for (t_object *x : objects) object_free(x);
    double posts = double(state.iterations()) * posters * per_poster;
    state.counters["posts/s"] = benchmark::Counter(posts, benchmark::Counter::kIsRate);
    state.counters["discarded"] = posts - double(listed);
}
ZOL_BENCH_TARGET(BM_ConsoleEightPostingThreads, ">= 1,000,000 posts/s (posts/s)");
BENCHMARK(BM_ConsoleEightPostingThreads)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConsoleDequeue128(benchmark::State &state)
{
    preferences_setlong("zolwindow_dequeuesize", 128);
    t_zolwindow *model = empty_model();
    if (!model) {
        state.SkipWithError("no console model");
        return;
    }
    int64_t wrong = 0;
    double timed = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 128; ++i) object_poststring(nullptr, 0, 7, "a line of the chunk");
        Clock::time_point start = Clock::now();
        zolwindow_dequeue(model);
        double elapsed = seconds_since(start);
        state.SetIterationTime(elapsed);
        timed += elapsed;
        wrong += zolwindow_linecount(model) != 128;
        object_method(model, gensym("clear"));
    }
    if (wrong != 0) state.SkipWithError("a pass took another count than 128");
    state.counters["us/pass"] = timed * 1e6 / double(state.iterations());
}
ZOL_BENCH_TARGET(BM_ConsoleDequeue128, "<= 100 us a pass of 128 lines (us/pass)");
BENCHMARK(BM_ConsoleDequeue128)->UseManualTime();

}  // namespace
