// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour chooser's painting: the saturation/brightness field, which repaints on every drag
   of the hue strip, and the grid of 56 swatches, each through a snapshot (software renderer).
   Targets: the field under 4 ms, the swatch grid under 2 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_target.h"
#include "ui/colors/JColourSelector.h"

namespace {

struct Selector {
    Selector() { selector.setCurrentColour(juce::Colour(0xFF3366CCu), true); }
    juce::ScopedJuceInitialiser_GUI toolkit;
    ColourSelectorWithSwatches selector;
};

void BM_ColourFieldRepaint(benchmark::State &state)
{
    Selector f;
    juce::Component &field = f.selector.getColourField();
    float hue = 0.0f;
    for (auto _ : state) {
        hue = hue > 0.9f ? 0.0f : hue + 0.05f;
        f.selector.setHue(hue);  // as a drag of the strip does
        juce::Image shot = field.createComponentSnapshot(field.getLocalBounds());
        benchmark::DoNotOptimize(shot);
    }
    state.counters["pixels"] = double(field.getWidth() * field.getHeight());
}
ZOL_BENCH_TARGET(BM_ColourFieldRepaint, "under 4 ms");
BENCHMARK(BM_ColourFieldRepaint)->Unit(benchmark::kMillisecond);

void BM_SwatchGridRepaint(benchmark::State &state)
{
    Selector f;
    const juce::Rectangle<int> grid = f.selector.getSwatchComponent(0).getBounds().getUnion(
        f.selector.getSwatchComponent(f.selector.getNumSwatchComponents() - 1).getBounds());
    for (auto _ : state) {
        juce::Image shot = f.selector.createComponentSnapshot(grid);
        benchmark::DoNotOptimize(shot);
    }
    state.counters["swatches"] = double(f.selector.getNumSwatchComponents());
}
ZOL_BENCH_TARGET(BM_SwatchGridRepaint, "under 2 ms");
BENCHMARK(BM_SwatchGridRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
