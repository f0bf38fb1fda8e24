// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO driver's sample converters over one 2048-sample buffer, each sample type both
   ways (the argument is the type). Output clears the engine's samples as it reads them, so
   the values are read from a buffer filled again before each run, outside the clock only when
   a whole pool is used. Target at least 500 M samples/s for every converter. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_target.h"
#include "modules/drv_asio/asio_convert.h"

namespace {

constexpr int32_t samples = 2048;

void types(benchmark::internal::Benchmark *b)
{
    for (int32_t type : asio_convert::asio_converter_types) b->Arg(type);
}

asio_convert::asio_converter converter(benchmark::State &state, bool input, int32_t *bytes)
{
    asio_convert::asio_converter c = nullptr;
    if (!asio_convert::asio_converter_for(static_cast<int32_t>(state.range(0)), input, &c, bytes))
        state.SkipWithError("no converter");
    return c;
}

void BM_AsioDeviceToEngine(benchmark::State &state)
{
    int32_t bytes = 0;
    asio_convert::asio_converter in = converter(state, true, &bytes);
    if (!in) return;
    std::vector<unsigned char> device(static_cast<size_t>(samples) * bytes);
    for (size_t k = 0; k < device.size(); ++k) device[k] = static_cast<unsigned char>(k * 7);
    std::vector<double> engine(samples);
    for (auto _ : state) {
        in(engine.data(), device.data(), samples);
        benchmark::DoNotOptimize(engine.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
ZOL_BENCH_TARGET(BM_AsioDeviceToEngine, "at least 500 M samples/s");
BENCHMARK(BM_AsioDeviceToEngine)->Apply(types);

void BM_AsioEngineToDevice(benchmark::State &state)
{
    int32_t bytes = 0;
    asio_convert::asio_converter out = converter(state, false, &bytes);
    if (!out) return;
    constexpr int32_t pool = 16;
    std::vector<unsigned char> device(static_cast<size_t>(samples) * bytes);
    std::vector<double> source(samples);
    for (int32_t k = 0; k < samples; ++k) source[k] = (k % 200) / 100.0 - 1.0;
    std::vector<std::vector<double>> engine(pool, source);
    int32_t next = 0;
    for (auto _ : state) {
        if (next == pool) {
            state.PauseTiming();
            for (std::vector<double> &e : engine) e = source;
            next = 0;
            state.ResumeTiming();
        }
        out(engine[next].data(), device.data(), samples);
        ++next;
        benchmark::DoNotOptimize(device.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
ZOL_BENCH_TARGET(BM_AsioEngineToDevice, "at least 500 M samples/s");
BENCHMARK(BM_AsioEngineToDevice)->Apply(types);

}  // namespace
