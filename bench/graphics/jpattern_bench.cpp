// SPDX-License-Identifier: GPL-3.0-or-later
/* Patterns and sources on the paths painting takes: a linear gradient filling a 1024 x 1024
   surface (target under 30 ms), setting a solid source (at most one block: the new solid
   pattern), and a push and pop of a 256 x 256 group around a paint (under 1 ms). The blocks
   counter is the number of blocks allocated per iteration. */
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include "graphics/context/jgraphics_toolkit.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_jgraphics.h"

namespace {

void BM_LinearGradientFill1024(benchmark::State &state)
{
    t_jsurface *surface = jgraphics_image_surface_create(0, 1024, 1024);
    t_jgraphics *g = jgraphics_create(surface);
    t_jpattern *ramp = jgraphics_pattern_create_linear(0, 0, 1024, 1024);
    jgraphics_pattern_add_color_stop_rgba(ramp, 0, 1, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(ramp, 1, 0, 0, 1, 1);
    jgraphics_set_source(g, ramp);
    for (auto _ : state) {
        jgraphics_rectangle(g, 0, 0, 1024, 1024);
        jgraphics_fill(g);
    }
    jgraphics_pattern_destroy(ramp);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(surface);
}
ZOL_BENCH_TARGET(BM_LinearGradientFill1024, "under 30 ms");
BENCHMARK(BM_LinearGradientFill1024)->Unit(benchmark::kMillisecond);

void BM_SetSourceRgba(benchmark::State &state)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    double level = 0.0;
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        jgraphics_set_source_rgba(g, level, 0.5, 0.25, 1.0);
        level = level > 0.5 ? 0.0 : level + 0.01;
    }
    long blocks = allocations.load(std::memory_order_relaxed) - before;
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks),
                                                  benchmark::Counter::kAvgIterations);
    jgraphics_destroy(g);
}
ZOL_BENCH_TARGET(BM_SetSourceRgba, "blocks <= 1 (the new solid pattern)");
BENCHMARK(BM_SetSourceRgba);

void BM_PushPopGroup256(benchmark::State &state)
{
    juce::Image image(juce::Image::ARGB, 256, 256, true);
    juce::Graphics graphics(image);
    t_jgraphics *g = jgraphics_create_for_graphics(graphics, nullptr, 256.0, 256.0);
    for (auto _ : state) {
        jgraphics_push_group(g);
        t_jpattern *group = jgraphics_pop_group(g);
        benchmark::DoNotOptimize(group);
        jgraphics_pattern_destroy(group);
    }
    jgraphics_destroy(g);
}
ZOL_BENCH_TARGET(BM_PushPopGroup256, "under 1 ms");
BENCHMARK(BM_PushPopGroup256)->Unit(benchmark::kMicrosecond);

}  // namespace
