// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well and its popup: building and opening the popup patcher of a fill well (about
   30 boxes from box text, the hidden cords, the popup window) and closing it again, target
   under 50 ms; one paint of a well's component, a plain colour and a gradient fill, target
   under 0.5 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "graphics/context/jfill.h"
#include "tests/support/gui/window_manager_connection.h"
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

void BM_ColorPopupBuildAndOpen(benchmark::State &state)
{
    // A display with no window manager lacks the names the popup window asks for.
    if (!std::getenv("DISPLAY") || !window_manager_connection::made()) {
        state.SkipWithError("no display");
        return;
    }
    Well w("@isfillattr 1 @filltype 1 @captiontext Fill");
    if (!w.well) {
        state.SkipWithError("no colour well");
        return;
    }
    t_rect source = {300, 200, 100, 22};
    for (auto _ : state) {
        t_atom av[3];
        atom_setobj(&av[0], w.well);
        atom_setlong(&av[1], 4);
        atom_setlong(&av[2], 11);
        auto *popup = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("colorpopup"), 3, av));
        if (popup) object_method(popup, gensym("show"), nullptr, nullptr, &source);
        benchmark::DoNotOptimize(popup);
        if (popup) object_free(popup);
    }
}
ZOL_BENCH_TARGET(BM_ColorPopupBuildAndOpen, "under 50 ms");
BENCHMARK(BM_ColorPopupBuildAndOpen)->Unit(benchmark::kMillisecond);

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
