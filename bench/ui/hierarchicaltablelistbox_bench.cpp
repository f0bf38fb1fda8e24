// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned table list box over 500 sections of two rows each, scrolled to its end so every
   row's mapping walks all sections: painting the 60 visible rows of four columns under 2 ms.
   The model's calls per paint are counted beside the figure. No window: the list paints into
   an image. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "ui/dataview/HierarchicalTableListBox.h"

namespace {

struct ManySections : HierarchicalTableListBoxModel {
    std::vector<char> sections = std::vector<char>(500);
    long calls = 0;
    int getNumSections() override { return static_cast<int>(sections.size()); }
    void *getSection(int i) override { return &sections[static_cast<size_t>(i)]; }
    bool isSectionOpen(void *) override { return ++calls, true; }
    bool isSectionHeaderVisible(void *) override { return ++calls, true; }
    int getNumRowsInSection(void *) override { return ++calls, 2; }
    int getSectionRowLimit(void *) override { return ++calls, 0; }
    int getRowHeight() override { return 18; }
    void paintRowBackground(juce::Graphics &g, void *, int row, int w, int h, bool) override
    {
        g.setColour(juce::Colour(row % 2 ? 0xfff0f0f0 : 0xffffffff));
        g.fillRect(0, 0, w, h);
    }
    void paintCell(juce::Graphics &g, void *, int, int, int w, int h, bool) override
    {
        g.setColour(juce::Colours::black);
        g.fillRect(2, h / 2, w - 4, 1);
    }
};

struct Fixture {
    juce::ScopedJuceInitialiser_GUI toolkit;
    ManySections model;
    HierarchicalTableListBox list{"bench", &model};
    juce::Image image{juce::Image::ARGB, 400, 60 * 18 + 22, true};
    Fixture()
    {
        for (int id = 1; id <= 4; ++id) list.getHeader().addColumn("c", id, 90, 20, 400);
        list.setHeaderHeight(22);
        list.setBounds(0, 0, image.getWidth(), image.getHeight());
        list.updateContent();
        list.scrollToEnsureRowIsOnscreen(list.getNumRows() - 1);
    }
};

void BM_SectionedListPaint60Rows(benchmark::State &state)
{
    Fixture f;
    long before = f.model.calls;
    for (auto _ : state) {
        juce::Graphics g(f.image);
        f.list.paintEntireComponent(g, false);
    }
    state.counters["model_calls_per_paint"] =
        double(f.model.calls - before) / double(state.iterations());
}
ZOL_BENCH_TARGET(BM_SectionedListPaint60Rows, "under 2 ms");
BENCHMARK(BM_SectionedListPaint60Rows)->Unit(benchmark::kMillisecond);

}  // namespace
