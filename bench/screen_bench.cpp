// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher on screen, under Xvfb with the software renderer: a patcher of N boxes and N
   cords opened in a window of its own, from the new view to the end of its first paint (1,000
   boxes under 60 ms, 5,000 under 250 ms); one full paint of a canvas showing 1,000 boxes and
   1,000 cords under 16 ms (a frame at 60 Hz); and one drag step of 100 selected boxes with the
   repaint of what it changed under 4 ms. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "support/bench_canvas.h"
#include "support/bench_patcher.h"
#include "support/bench_target.h"
#include "support/window_manager_names.h"
#include "ui/patcherview/patcherview_object.h"
#include "ui/windows/jwind_internal.h"
#include "zol_object.h"

namespace {

void BM_OpenWindowToFirstPaint(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (!window_manager_names_made()) {
        state.SkipWithError("no display");
        return;
    }
    jwind_initclass();
    const int count = int(state.range(0));
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, count, 100);
    benchpatcher_connectring(patcher, boxes.data(), count);
    for (auto _ : state) {
        t_object *view = jpatcher_newview(patcher, nullptr);
        auto *shown = view ? reinterpret_cast<PatcherView *>(view) : nullptr;
        juce::Component *window = shown && shown->canvas
                                      ? shown->canvas->getTopLevelComponent()
                                      : nullptr;
        if (!window) {
            state.SkipWithError("no window");
            break;
        }
        window->setBounds(0, 0, 1024, 768);
        window->setVisible(true);
        juce::Image first = window->createComponentSnapshot(window->getLocalBounds());
        benchmark::DoNotOptimize(first.getPixelAt(10, 10));
        state.PauseTiming();
        object_free(view);
        state.ResumeTiming();
    }
    state.counters["boxes"] = double(count);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_OpenWindowToFirstPaint, "1,000 boxes under 60 ms, 5,000 under 250 ms");
BENCHMARK(BM_OpenWindowToFirstPaint)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// 1,000 boxes in rows of 40 (60 units apart across, 40 down) fill 2,400 by 1,000: a canvas of
// 2,560 by 1,440 shows them all.
void BM_FullRepaint(benchmark::State &state)
{
    BenchCanvas f(1000, 40, 1000);
    f.canvas->setSize(2560, 1440);
    juce::Image image(juce::Image::ARGB, 2560, 1440, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        f.canvas->paintEntireComponent(g, false);
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_FullRepaint, "under 16 ms");
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// One mouse-drag step of 100 selected boxes of 1,000 (the first two and a half rows): the move, with its cords, and the paint
// of the area the moved boxes left and entered.
void BM_DragHundredSelected(benchmark::State &state)
{
    BenchCanvas f(1000, 40, 1000);
    f.canvas->setSize(2560, 1440);
    std::vector<t_atom> moved(100);
    for (size_t i = 0; i < moved.size(); ++i) atom_setobj(&moved[i], f.boxes[i]);
    juce::Image image(juce::Image::ARGB, 2560, 1440, true);
    f.canvas->beginMoveBoxes(long(moved.size()), moved.data(), "Move", 0);
    double d = 0;
    for (auto _ : state) {
        d = d > 20 ? 0 : d + 1;
        f.canvas->moveBoxesBy(d, d);
        // The first 100 boxes fill rows 0 to 2 (y 0 to 100, 20 high); a step reaches 21 units
        // further: that band is what the step changed.
        juce::Graphics g(image);
        g.reduceClipRegion(0, 0, 2560, 145);
        f.canvas->paintEntireComponent(g, false);
    }
    f.canvas->endMoveBoxes();
    state.counters["moved"] = double(moved.size());
}
ZOL_BENCH_TARGET(BM_DragHundredSelected, "under 4 ms a mouse move");
BENCHMARK(BM_DragHundredSelected)->Unit(benchmark::kMillisecond);

}  // namespace
