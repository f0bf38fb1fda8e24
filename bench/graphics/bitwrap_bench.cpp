// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler: a 1024 x 1024 image scaled to 512 x 512 with the Mitchell filter
   (under 150 ms), start-up's bitwrap_init after a bitwrap_free (under 5 ms), and, beside it
   for comparison, what sampling all seven filter tables costs when they are first used. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/surfaces/bitwrap_internal.h"
#include "bench/support/bench_target.h"

namespace {

void BM_BitwrapInterp1024To512Mitchell(benchmark::State &state)
{
    std::vector<uint8_t> source(1024 * 1024 * 4), destination(512 * 512 * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 + i / 4096);
    const t_bitwrap_image src = {source.data(), 1024, 1024, 1024 * 4, 4, 8, nullptr};
    const t_bitwrap_image dst = {destination.data(), 512, 512, 512 * 4, 4, 8, nullptr};
    bitwrap_init();
    for (auto _ : state) {
        if (bitwrap_interp(&src, &dst, bitwrap_mitchell_filter, 2.0) != ZOL_ERR_NONE)
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(destination.data());
    }
}
ZOL_BENCH_TARGET(BM_BitwrapInterp1024To512Mitchell, "under 150 ms");
BENCHMARK(BM_BitwrapInterp1024To512Mitchell)->Unit(benchmark::kMillisecond);

void BM_BitwrapInit(benchmark::State &state)
{
    for (auto _ : state) {
        bitwrap_free();
        bitwrap_init();
    }
}
ZOL_BENCH_TARGET(BM_BitwrapInit, "under 5 ms");
BENCHMARK(BM_BitwrapInit)->Unit(benchmark::kMicrosecond);

const t_bitwrap_filter every_filter[] = {
    bitwrap_lanczos3_filter, bitwrap_mitchell_filter, bitwrap_bspline_filter,
    bitwrap_bell_filter,     bitwrap_triangle_filter, bitwrap_box_filter,
    bitwrap_filter_filter,
};

// The tables are sampled on first use; this is what sampling all of them at start-up would add.
void BM_BitwrapFirstUseOfEveryTable(benchmark::State &state)
{
    for (auto _ : state) {
        bitwrap_free();
        bitwrap_init();
        for (t_bitwrap_filter filter : every_filter)
            benchmark::DoNotOptimize(bitwrap_table(filter, nullptr));
    }
}
BENCHMARK(BM_BitwrapFirstUseOfEveryTable)->Unit(benchmark::kMillisecond);

}  // namespace
