// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned list's row mapping over 50 open sections of 200 rows each (10,050 rows with
   their headers): 100,000 row-to-section look-ups, spread over the whole list, under 50 ms.
   The rows are laid out once from the model; the look-ups ask the model nothing. No window. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "ui/widgets/hierarchicallistbox.h"

namespace {

struct FiftySections : HierarchicalListBoxModel {
    std::vector<char> sections = std::vector<char>(50);
    int getNumSections() override { return static_cast<int>(sections.size()); }
    void *getSection(int i) override { return &sections[static_cast<size_t>(i)]; }
    bool sectionHasHeader(void *) override { return true; }
    bool isSectionOpen(void *) override { return true; }
    int getNumRowsInSection(void *) override { return 200; }
    int getSectionRowLimit(void *) override { return 0; }
};

void BM_RowToSection1e5(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    FiftySections model;
    HierarchicalListBox list("bench", &model);
    const int rows = static_cast<int>(list.getRows().size());
    long found = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            const HierarchicalListBox::Place p = list.rowToItem((i * 7919) % rows);
            found += p.index;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = rows;
}
ZOL_BENCH_TARGET(BM_RowToSection1e5, "under 50 ms");
BENCHMARK(BM_RowToSection1e5)->Unit(benchmark::kMillisecond);

}  // namespace
