// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's rows over 100,000 lines of one to three text lines each: finding the row at a
   point and painting one screen of the list (at most 2 ms), rebuilding the rows for a new text
   filter (at most 50 ms), and taking a chunk of 128 new lines into the rows and the list (at
   most 5 ms). No window: the list component paints into an image. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "bench/support/bench_target.h"
#include "bench/support/console_lines.h"
#include "ui/console/EventViewerComponent.h"
#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/consolemodel_internal.h"

namespace {

constexpr int line_count = 100000;

struct Console {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_zolwindow *console = nullptr;
    std::unique_ptr<ZolWindowEventViewerModel> model;
    std::unique_ptr<EventViewerComponent> viewer;
    Console()
    {
        console_model_free();
        console = zolwindow_singleton();
        bench_console_addlines(console, 0, line_count);
        model = std::make_unique<ZolWindowEventViewerModel>(console, nullptr);
        model->setFont(juce::Font("DejaVu Sans", "Regular", 12.0f));
        viewer = std::make_unique<EventViewerComponent>(model.get());
        viewer->setBounds(0, 0, 500, 600);
    }
    ~Console()
    {
        viewer.reset();
        model.reset();
        console_model_free();
    }
};

void BM_ConsoleRowsHitAndPaintOneScreen(benchmark::State &state)
{
    Console c;
    juce::IrregularListBox &list = c.viewer->getList();
    const int total = list.getViewport().getTotalHeight();
    juce::Image image(juce::Image::ARGB, 500, 600, true);
    int y = 0, found = 0;
    for (auto _ : state) {
        y = (y + 104729) % (total - 600);
        list.getViewport().setViewPosition(0, y);
        found += list.getRowContainingPosition(100, 300) >= 0;
        juce::Graphics g(image);
        c.viewer->paintEntireComponent(g, false);
    }
    state.counters["rows found"] = found;
}
ZOL_BENCH_TARGET(BM_ConsoleRowsHitAndPaintOneScreen, "at most 2 ms");
BENCHMARK(BM_ConsoleRowsHitAndPaintOneScreen)->Unit(benchmark::kMicrosecond);

void BM_ConsoleRowsTextFilterRebuild(benchmark::State &state)
{
    Console c;
    bool error = false;
    for (auto _ : state) {
        error = !error;
        c.model->zolwindowmodel_setfiltertext(error ? "ERROR" : "warn");
    }
    int count = 0;
    state.counters["rows"] = c.model->getNumRows(count);
}
ZOL_BENCH_TARGET(BM_ConsoleRowsTextFilterRebuild, "at most 50 ms");
BENCHMARK(BM_ConsoleRowsTextFilterRebuild)->Unit(benchmark::kMillisecond);

void BM_ConsoleRowsAppendChunk(benchmark::State &state)
{
    Console c;
    int added = line_count;
    for (auto _ : state) {
        state.PauseTiming();
        bench_console_addlines(c.console, added, 128);
        added += 128;
        state.ResumeTiming();
        c.model->appendNewLines();
        c.viewer->eventviewer_refresh();
        c.viewer->eventviewer_scrolltoend();
    }
    state.counters["lines"] = added;
}
ZOL_BENCH_TARGET(BM_ConsoleRowsAppendChunk, "at most 5 ms");
BENCHMARK(BM_ConsoleRowsAppendChunk)->Unit(benchmark::kMicrosecond);

}  // namespace
