// SPDX-License-Identifier: GPL-3.0-or-later
/* Posting into a capture sink (the console hook, standard output off): formatting into the
   2048-byte line and handing it on. The target is at least 200,000 lines a second from one
   thread (5 us a line), long lines included, so a chatty patch never waits on its posts. And
   one post through the whole path into the console model (record, ring, wake) from an object
   that has posted before: at most 2 us; the model is emptied between runs, untimed. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "kernel/object/console/post_internal.h"
#include "bench/support/bench_target.h"
#include "ui/console/zolwindow_internal.h"
#include "zol_atom.h"
#include "zol_dictionary.h"

namespace {

std::atomic<int64_t> captured{0};

void count_line(void *, t_object *, int32_t, int32_t, const char *text)
{
    benchmark::DoNotOptimize(text);
    captured.fetch_add(1, std::memory_order_relaxed);
}

// Installs the capture sink for one benchmark and checks every post reached it.
class CaptureSink {
public:
    explicit CaptureSink(benchmark::State &state) : state(state)
    {
        captured.store(0, std::memory_order_relaxed);
        console_sethook(&count_line, nullptr);
    }
    ~CaptureSink()
    {
        console_sethook(nullptr, nullptr);
        if (captured.load(std::memory_order_relaxed) != state.iterations()) {
            state.SkipWithError("a line did not reach the sink");
        }
        auto lines = static_cast<double>(state.iterations());
        state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
    }

private:
    benchmark::State &state;
};

void BM_PostShortFormattedLine(benchmark::State &state)
{
    CaptureSink sink(state);
    int64_t n = 0;
    for (auto _ : state) post("metro: tick %lld at %s", static_cast<long long>(n++), "bang");
}
ZOL_BENCH_TARGET(BM_PostShortFormattedLine, ">= 200,000 lines/s (5 us a line)");
BENCHMARK(BM_PostShortFormattedLine);

void BM_PostLineCutTo2047(benchmark::State &state)
{
    CaptureSink sink(state);
    std::string text(3000, 'x');
    for (auto _ : state) post("%s", text.c_str());
}
ZOL_BENCH_TARGET(BM_PostLineCutTo2047, ">= 200,000 lines/s (5 us a line)");
BENCHMARK(BM_PostLineCutTo2047);

void BM_ObjectErrorLine(benchmark::State &state)
{
    CaptureSink sink(state);
    for (auto _ : state) object_error(nullptr, "%s: error %d making directory", "folder", 13);
}
BENCHMARK(BM_ObjectErrorLine);

void BM_PostatomSymbol(benchmark::State &state)
{
    CaptureSink sink(state);
    t_atom a;
    atom_setsym(&a, gensym("a symbol to post"));
    for (auto _ : state) postatom(&a);
}
BENCHMARK(BM_PostatomSymbol);

// Empties the model's ring into its list, then the list.
void empty_model(t_zolwindow *model)
{
    while (postqueue_count(model->ring) > 0) zolwindow_dequeue(model);
    object_method(model, gensym("clear"));
}

void BM_PostIntoTheConsoleModel(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int run = 5000;  // fits the ring: nothing is discarded
    auto *poster = reinterpret_cast<t_object *>(dictionary_new());  // any object posts
    object_poststring(poster, 0, 7, "known from now on");
    t_zolwindow *model = zolwindow_peek();
    if (!model || !poster) {
        state.SkipWithError("no console model");
        return;
    }
    empty_model(model);
    double timed = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < run; ++i) object_poststring(poster, 0, 7, "metro: tick");
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        timed += elapsed;
        empty_model(model);
    }
    object_free(poster);
    state.counters["us/post"] = timed * 1e6 / (double(state.iterations()) * run);
}
ZOL_BENCH_TARGET(BM_PostIntoTheConsoleModel, "<= 2 us a post (us/post)");
BENCHMARK(BM_PostIntoTheConsoleModel)->UseManualTime();

}  // namespace
