// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's routines, one paint each at 128 x 128 into a toolkit image through a
   context made around its Graphics, as a view paints a box: every one under 2 ms. Together
   they are a broad speed check of the drawing calls. */
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include <string>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/tester/jgraphics_tester_internal.h"
#include "bench/support/bench_target.h"

namespace {

void BM_TesterRoutine(benchmark::State &state)
{
    const auto number = static_cast<int32_t>(state.range(0));
    t_jgraphics_tester_routine routine = jgraphics_tester_routine(number);
    static t_jgraphics_tester box{};  // only its text is read, by routine 24
    box.text = gensym("testing the textlayout stuff");
    juce::Image image(juce::Image::ARGB, 128, 128, true);
    for (auto _ : state) {
        juce::Graphics graphics(image);
        t_jgraphics *g = jgraphics_create_for_graphics(graphics, nullptr, 128, 128);
        jgraphics_set_source_rgba(g, 0, 0, 0, 1);
        jgraphics_tester_setcurrent(&box);
        routine(g, 128, 128);
        jgraphics_tester_setcurrent(nullptr);
        jgraphics_destroy(g);
    }
    jgraphics_tester_shared_reset();
}
ZOL_BENCH_TARGET(BM_TesterRoutine, "under 2 ms each");
BENCHMARK(BM_TesterRoutine)->DenseRange(0, 30)->Unit(benchmark::kMicrosecond);

}  // namespace
