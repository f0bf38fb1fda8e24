// SPDX-License-Identifier: GPL-3.0-or-later
/* The irregular list box over 100,000 rows of mixed heights: placing the visible rows after a
   scroll, and scrolling a far row into view, each under 5 ms. No window: the viewport lays its
   rows out without a display. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_target.h"
#include "ui/widgets/IrregularListBox.h"

namespace {

struct ManyRows : juce::IrregularListBoxModel {
    int getNumRows() override { return 100000; }
    int getRowHeight(int row) override { return 1 + row % 3; }
    void paintListBoxItem(int, juce::Graphics &, int, int, bool) override {}
};

struct Fixture {
    juce::ScopedJuceInitialiser_GUI toolkit;
    ManyRows rows;
    juce::IrregularListBox list{&rows};
    Fixture()
    {
        list.setRowHeight(18);
        list.setBounds(0, 0, 300, 600);
        list.updateContent();
    }
};

void BM_IrregularListVisibleRowUpdate(benchmark::State &state)
{
    Fixture f;
    juce::IrregularListBox::ListViewport &viewport = f.list.getViewport();
    const int total = viewport.getTotalHeight();
    int y = 0;
    for (auto _ : state) {
        y = (y + 104729) % (total - 600);
        viewport.setViewPosition(0, y);  // the visible area changes: rows placed again
        viewport.updateVisibleRows();
    }
    state.counters["rows shown"] = viewport.getNumRowComponents();
}
ZOL_BENCH_TARGET(BM_IrregularListVisibleRowUpdate, "under 5 ms");
BENCHMARK(BM_IrregularListVisibleRowUpdate)->Unit(benchmark::kMicrosecond);

void BM_IrregularListScrollToRow(benchmark::State &state)
{
    Fixture f;
    int row = 0;
    for (auto _ : state) {
        row = (row + 37277) % 100000;
        f.list.selectRow(row);
    }
    state.counters["first row"] = f.list.getViewport().getFirstIndex();
}
ZOL_BENCH_TARGET(BM_IrregularListScrollToRow, "under 5 ms");
BENCHMARK(BM_IrregularListScrollToRow)->Unit(benchmark::kMicrosecond);

}  // namespace
