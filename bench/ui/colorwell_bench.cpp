// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well: one paint of a well's component, a plain colour and a gradient fill, target
   under 0.5 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "graphics/context/jfill.h"
#include "ui/colors/ColorWellComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

struct Well {
    Well(const char *members)
    {
        patcher = benchpatcher_new();
        well = patcher ? newobject_strformat(patcher, "@zolclass colorwell @patching_rect 20 20 "
                                                      "100 22 %s",
                                             members)
                       : nullptr;
    }
    ~Well()
    {
        if (patcher) object_free(patcher);
    }
    Well(const Well &) = delete;
    Well &operator=(const Well &) = delete;
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *well = nullptr;
};

void paint_well(benchmark::State &state, const char *members)
{
    Well w(members);
    if (!w.well) {
        state.SkipWithError("no colour well");
        return;
    }
    ColorWellComponent component(w.well);
    component.setSize(100, 22);
    t_jfill fill{};
    object_method(w.well, gensym("get"), &fill);
    component.setFill(fill);
    juce::Image image(juce::Image::ARGB, 100, 22, true);
    juce::Graphics g(image);
    for (auto _ : state) {
        component.paint(g);
        benchmark::DoNotOptimize(image);
    }
}

void BM_ColorWellPaintPlain(benchmark::State &state)
{
    paint_well(state, "@color 0.2 0.4 0.8 1.");
}
ZOL_BENCH_TARGET(BM_ColorWellPaintPlain, "under 0.5 ms");
BENCHMARK(BM_ColorWellPaintPlain)->Unit(benchmark::kMicrosecond);

void BM_ColorWellPaintGradient(benchmark::State &state)
{
    paint_well(state, "@isfillattr 1 @filltype 1 @color1 1. 0. 0. 1. @color2 0. 0. 1. 1.");
}
ZOL_BENCH_TARGET(BM_ColorWellPaintGradient, "under 0.5 ms");
BENCHMARK(BM_ColorWellPaintGradient)->Unit(benchmark::kMicrosecond);

}  // namespace
