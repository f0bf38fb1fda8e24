// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher canvas: components for 5,000 boxes and 8,000 cords built (and taken down, not
   timed) under 1 s; one patcher point mapped to layer-host pixels under 20 ns; the background
   and grid of a 2560 x 1440 canvas (lines, then dots) under 8 ms; and a whole window's paint of
   a layer of boxes from its valid image cache under 1 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "zol_attr.h"
#include "zol_linklist.h"

namespace {

// A view stand-in, unlocked, with the grid style as its one attribute.
struct BenchView {
    t_object ob;
    char grid;
};

t_object *plain_view()
{
    static t_class *c = [] {
        t_class *made = class_new("zolcanvasbenchview", nullptr, nullptr, sizeof(BenchView), nullptr, 0, 0);
        class_addattr(made, attr_offset_new("grid", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(BenchView, grid)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

void BM_BuildBoxAndCordComponents(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes;
    for (int i = 0; i < 5000; ++i) boxes.push_back(benchpatcher_addbox(patcher, i));
    benchpatcher_connectring(patcher, boxes.data(), 5000);
    for (int i = 0; i < 3000; ++i)
        jpatcher_connectboxes(patcher, boxes[size_t(i)], 0, boxes[size_t((i + 7) % 5000)], 0);
    std::vector<t_object *> cords;
    t_linklist *list = jpatcher_cordlist(patcher);
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
        cords.push_back(static_cast<t_object *>(linklist_getindex(list, i)));
    t_object *view = plain_view();
    for (auto _ : state) {
        auto canvas = std::make_unique<PatcherComponent>(patcher, view);
        for (t_object *b : boxes) canvas->addBoxComponent(b);
        for (t_object *c : cords) canvas->addCordComponent(c);
        state.PauseTiming();
        canvas.reset();
        state.ResumeTiming();
    }
    state.counters["cords"] = double(cords.size());
    object_free(view);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_BuildBoxAndCordComponents, "under 1 s");
BENCHMARK(BM_BuildBoxAndCordComponents)->Unit(benchmark::kMillisecond);

void BM_MapFromPatcher(benchmark::State &state)
{
    juce::Component host;
    PatcherViewTransform transform(&host);
    transform.setZoom(1.5);
    juce::Point<double> point(10.25, -3.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(transform.mapFromPatcher(point));
        point.x += 0.125;
    }
}
ZOL_BENCH_TARGET(BM_MapFromPatcher, "under 20 ns");
BENCHMARK(BM_MapFromPatcher);

void BM_BackgroundAndGrid(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = benchpatcher_new();
    t_object *view = plain_view();
    {
        PatcherComponent canvas(patcher, view);
        PatcherContentComponent *content = canvas.getContent();
        content->setSize(2560, 1440);
        juce::Image image(juce::Image::RGB, 2560, 1440, true);
        juce::Graphics g(image);
        // The stand-in view has no "grid": dots; lines are drawn by the range's 1.
        object_attr_setlong(view, gensym("grid"), state.range(0));
        for (auto _ : state) content->paint(g);
    }
    state.SetLabel(state.range(0) ? "lines" : "dots");
    object_free(view);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_BackgroundAndGrid, "under 8 ms");
BENCHMARK(BM_BackgroundAndGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One 80 x 30 box in every 100 x 70 cell of a window: a dense patch. The window is a typical
// one (1280 x 800) and a large full screen (2560 x 1440); the whole window is repainted, as a
// scroll does, from a cache that stays valid.
void BM_PaintFromValidLayerCache(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    const int width = int(state.range(0)), height = int(state.range(1));
    juce::Component parent;
    parent.setSize(width, height);
    PatcherLayerComponent layer;
    parent.addAndMakeVisible(layer);
    layer.setBounds(parent.getLocalBounds());
    juce::OwnedArray<juce::Component> children;
    for (int y = 0; y + 30 <= height; y += 70)
        for (int x = 0; x + 80 <= width; x += 100) {
            auto *c = children.add(new juce::Component());
            layer.addAndMakeVisible(c);
            c->setBounds(x, y, 80, 30);
        }
    layer.setLayerCaching(true);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    auto *cache = layer.getCachedComponentImage();
    cache->paint(g);  // fills the cache
    for (auto _ : state) cache->paint(g);
    state.counters["boxes"] = double(children.size());
    state.SetLabel(std::to_string(width) + " x " + std::to_string(height));
}
ZOL_BENCH_TARGET(BM_PaintFromValidLayerCache, "under 1 ms");
BENCHMARK(BM_PaintFromValidLayerCache)
    ->Args({1280, 800})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);

// The same window drawn as one blended blit of the whole image: what a paint from the cache
// cost when it drew every pixel, clear or not; the ratio of the two comes from one run.
void BM_WholeWindowBlit(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    const int width = int(state.range(0)), height = int(state.range(1));
    juce::Image cached(juce::Image::ARGB, width, height, true);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    for (auto _ : state) g.drawImageAt(cached, 0, 0);
    state.SetLabel(std::to_string(width) + " x " + std::to_string(height));
}
ZOL_BENCH_TARGET(BM_WholeWindowBlit, "reference for BM_PaintFromValidLayerCache");
BENCHMARK(BM_WholeWindowBlit)
    ->Args({1280, 800})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
