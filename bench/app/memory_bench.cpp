// SPDX-License-Identifier: GPL-3.0-or-later
/* Memory of a headless run: the peak resident memory of `zolrt --headless` opening an empty
   patcher, and what a file of 40,000 object boxes and 40,000 cords adds to it, per box. Each
   figure is one whole process, started by a small program that reads its peak
   (support/peak_rss.c); the lowest of the runs is kept, as others only add noise. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/support/bench_target.h"
#include "bench/support/run_program.h"

namespace {

constexpr int boxes = 40000;

// The peak resident kilobytes of zolrt opening the file, or -1.
long long headless_peak(const char *file)
{
    long long kilobytes = -1;
    const std::string path = std::string(ZOL_BENCH_PATCHES) + "/" + file;
    if (!run_program_for_number({ZOL_PEAK_RSS_PATH, ZOLRT_PATH, "--headless", path}, kilobytes))
        return -1;
    return kilobytes;
}

void BM_HeadlessPeakMemory(benchmark::State &state)
{
    long long empty = -1;
    long long full = -1;
    for (auto _ : state) {
        const long long empty_now = headless_peak("empty.zolpat");
        const long long full_now = headless_peak("load_flat_40000.zolpat");
        if (empty_now < 0 || full_now < 0) {
            state.SkipWithError("zolrt could not be run");
            return;
        }
        empty = empty < 0 ? empty_now : std::min(empty, empty_now);
        full = full < 0 ? full_now : std::min(full, full_now);
    }
    state.counters["empty_MB"] = static_cast<double>(empty) / 1024.0;
    state.counters["per_box_KB"] = static_cast<double>(full - empty) / boxes;
}
ZOL_BENCH_TARGET(BM_HeadlessPeakMemory,
                 "empty_MB <= 11; per_box_KB <= 1.2 (a box with its cord, 40,000 of each)");
BENCHMARK(BM_HeadlessPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
