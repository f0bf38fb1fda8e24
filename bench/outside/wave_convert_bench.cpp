// SPDX-License-Identifier: GPL-3.0-or-later
/* The wave drivers' 16-bit stereo converters over one 2048-frame vector: device frames to the
   engine's two buffers, and the two buffers back (clipped, and cleared as they are read).
   Target at least 200 M frames/s each way. */
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The buffers are cleared as they are read, so each pass copies them in again first: the
// figure includes that copy and so errs on the slow side.
void BM_WaveEngineToFrames(benchmark::State &state)
{
    std::vector<int16_t> device(frames * 2);
    std::vector<double> source(frames), left(frames), right(frames);
    for (int32_t k = 0; k < frames; ++k) source[k] = (k % 300) / 100.0 - 1.5;  // some past full scale
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), left.begin());
        std::copy(source.rbegin(), source.rend(), right.begin());
        sample_convert::to_device(left.data(), right.data(), device.data(), frames);
        benchmark::DoNotOptimize(device.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
ZOL_BENCH_TARGET(BM_WaveEngineToFrames, "at least 200 M frames/s");
BENCHMARK(BM_WaveEngineToFrames);

}  // namespace
