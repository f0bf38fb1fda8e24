// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio device wrapper's forwarding: one 64-frame buffer of two inputs and two outputs
   handed from the toolkit's device callback to the caller's function costs under 1 µs. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "outside/audiodevice/jaudiowrapper_internal.h"

namespace {

ZOL_BENCH_TARGET(BM_ForwardOneBuffer, "< 1 us");

void jaw_bench_io(void *user, const float *const *, int, float *const *outputs, int, int frames)
{
    *static_cast<int *>(user) += frames;
    outputs[0][0] = 0.0f;
}

void BM_ForwardOneBuffer(benchmark::State &state)
{
    t_jaw_callbacks callbacks;
    int frames = 0;
    callbacks.user = &frames;
    callbacks.io.store(&jaw_bench_io);
    WrapperCallback adapter(callbacks);
    float in[2][64] = {}, out[2][64] = {};
    const float *inputs[2] = {in[0], in[1]};
    float *outputs[2] = {out[0], out[1]};
    const juce::AudioIODeviceCallbackContext context;
    for (auto _ : state) {
        adapter.audioDeviceIOCallbackWithContext(inputs, 2, outputs, 2, 64, context);
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_ForwardOneBuffer);

}  // namespace
