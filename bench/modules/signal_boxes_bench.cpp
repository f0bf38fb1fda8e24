// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal number box and level meter perform routines' work, on their shared records as
   the audio thread runs it: the number box at 512 channels of 64 samples (ramping) under
   10 us a vector, the meter's peak scan at 1 G samples/s or more, and no block allocated in
   either (the "blocks" counter must stay 0). */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "modules/common/shared_records.h"
#include "modules/levelbar/levelbar_channel.h"
#include "modules/sigvalue/sigvalue_channel.h"

namespace {

constexpr int32_t vector_size = 64;
constexpr int32_t channels = 512;

void BM_SigvaluePerform512(benchmark::State &state)
{
    SharedRecords<sigvalue_channel> shared;
    shared.resize(channels, [](int32_t) { return sigvalue_channel_fresh(0); });
    for (int32_t i = 0; i < channels; ++i)
        sigvalue_channel_prepare(&shared.records()[i], 48000, vector_size);
    std::vector<std::vector<double>> in(channels, std::vector<double>(vector_size, 0.25));
    std::vector<std::vector<double>> out(channels, std::vector<double>(vector_size));
    std::vector<double *> ins, outs;
    for (auto &v : in) ins.push_back(v.data());
    for (auto &v : out) outs.push_back(v.data());
    // A ramp far longer than the run keeps every channel on the costlier, ramping path.
    for (int32_t i = 0; i < channels; ++i) sigvalue_channel_settarget(&shared.records()[i], 1e9);
    long blocks = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        {
            SharedRecords<sigvalue_channel>::Reader reader(shared);
            sigvalue_perform_records(reader.records(), reader.count(), ins.data(), channels,
                                     outs.data(), channels, vector_size, 1e9);
        }
        blocks += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(outs[channels - 1][vector_size - 1]);
    }
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_SigvaluePerform512);
ZOL_BENCH_TARGET(BM_SigvaluePerform512, "under 10 us per vector, blocks 0");

void BM_LevelbarPeakScan(benchmark::State &state)
{
    SharedRecords<levelbar_channel> shared;
    shared.renew(channels, [](int32_t) { return levelbar_channel_fresh(); });
    std::vector<std::vector<double>> in(channels, std::vector<double>(vector_size));
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t j = 0; j < vector_size; ++j) in[c][j] = ((c * 31 + j * 7) % 200 - 100) / 100.0;
    std::vector<double *> ins;
    for (auto &v : in) ins.push_back(v.data());
    int16_t reset = 0;
    long blocks = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        {
            SharedRecords<levelbar_channel>::Reader reader(shared);
            levelbar_perform_records(reader.records(), reader.count(), &reset, ins.data(),
                                     channels, vector_size);
        }
        blocks += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(shared.records()[channels - 1].peak);
    }
    state.SetItemsProcessed(state.iterations() * channels * vector_size);
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_LevelbarPeakScan);
ZOL_BENCH_TARGET(BM_LevelbarPeakScan, "at least 1 G items/s, blocks 0");

}  // namespace
