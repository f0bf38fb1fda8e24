// SPDX-License-Identifier: GPL-3.0-or-later
/* The wave drivers' 16-bit stereo converters over one 2048-frame vector: device frames to the
   engine's two buffers, and the two buffers back (clipped, and cleared as they are read).
   Target at least 200 M frames/s each way. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_target.h"
#include "modules/drv_mme/sample_convert.h"

namespace {

constexpr int32_t frames = 2048;

void BM_WaveFramesToEngine(benchmark::State &state)
{
    std::vector<int16_t> device(frames * 2);
    for (int32_t k = 0; k < frames * 2; ++k) device[k] = static_cast<int16_t>(k * 31);
    std::vector<double> left(frames), right(frames);
    for (auto _ : state) {
        sample_convert::from_device(device.data(), left.data(), right.data(), frames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
ZOL_BENCH_TARGET(BM_WaveFramesToEngine, "at least 200 M frames/s");
BENCHMARK(BM_WaveFramesToEngine);

// The buffers are cleared as they are read: the vectors come from a few filled beforehand,
// filled again, with the clock stopped, once all are used.
void BM_WaveEngineToFrames(benchmark::State &state)
{
    constexpr int32_t pool = 8;
    std::vector<int16_t> device(frames * 2);
    std::vector<double> source(frames);
    for (int32_t k = 0; k < frames; ++k) source[k] = (k % 300) / 100.0 - 1.5;  // some past full scale
    std::vector<std::vector<double>> left(pool, source), right(pool, source);
    int32_t next = 0;
    for (auto _ : state) {
        if (next == pool) {
            state.PauseTiming();
            for (int32_t i = 0; i < pool; ++i) {
                left[i] = source;
                right[i] = source;
            }
            next = 0;
            state.ResumeTiming();
        }
        sample_convert::to_device(left[next].data(), right[next].data(), device.data(), frames);
        ++next;
        benchmark::DoNotOptimize(device.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
ZOL_BENCH_TARGET(BM_WaveEngineToFrames, "at least 200 M frames/s");
BENCHMARK(BM_WaveEngineToFrames);

}  // namespace
