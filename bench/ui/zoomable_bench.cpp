// SPDX-License-Identifier: GPL-3.0-or-later
/* A zoom change over 5,000 zoomable components without animation: plain components at set
   canvas bounds under one root, and the boxes of a 5,000-box canvas through the canvas's own
   zoom state. Each round sets zoom 2 and back to 1, so every component moves twice. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

namespace {

constexpr int component_count = 5000;

struct Placed : ZoomableComponent {
    Placed(PatcherViewTransform *t, juce::Rectangle<double> r) : ZoomableComponent(t), at(r) {}
    juce::Rectangle<double> getCanvasBounds() const override { return at; }
    juce::Rectangle<double> at;
};

void BM_ZoomStateSetZoom5000(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component root;
    root.setBounds(0, 0, 1280, 800);
    PatcherViewTransform zoom(&root);
    std::vector<std::unique_ptr<Placed>> placed;
    for (int i = 0; i < component_count; ++i) {
        placed.push_back(std::make_unique<Placed>(
            &zoom, juce::Rectangle<double>((i % 100) * 60.0, (i / 100) * 30.0, 50.0, 20.0)));
        root.addAndMakeVisible(*placed.back());
    }
    for (auto _ : state) {
        zoomstate_setzoom(zoom, 2.0);
        zoomstate_setzoom(zoom, 1.0);
    }
    state.counters["components"] = double(placed.size());
}
BENCHMARK(BM_ZoomStateSetZoom5000)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_ZoomStateSetZoom5000, "under 40 ms per round (20 ms per zoom change)");

void BM_ZoomStateSetZoomCanvas5000(benchmark::State &state)
{
    BenchCanvas f(component_count, 100);
    for (auto _ : state) {
        zoomstate_setzoom(*f.canvas->transform(), 2.0);
        zoomstate_setzoom(*f.canvas->transform(), 1.0);
    }
    state.counters["boxes"] = double(f.boxes.size());
}
BENCHMARK(BM_ZoomStateSetZoomCanvas5000)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_ZoomStateSetZoomCanvas5000,
                 "under 40 ms per round (20 ms per zoom change)");

}  // namespace
