// SPDX-License-Identifier: GPL-3.0-or-later
/* The lists' figures. The sectioned list's row mapping over 50 open sections of 200 rows each
   (10,050 rows with their headers): 100,000 row-to-section look-ups, spread over the whole
   list, under 50 ms; the rows are laid out once from the model, and the look-ups ask the model
   nothing. A project tree of 5,000 files under 10 category headers built and every row placed:
   under 200 ms; the project answers nothing, as the rows ask it only when painted. No window. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "ui/widgets/hierarchicallistbox.h"
#include "ui/widgets/lists/projecttree.h"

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

void BM_ProjectTree5000(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<t_symbol *> names;
    for (int i = 0; i < 500; ++i) names.push_back(gensym(("file" + std::to_string(i) + ".txt").c_str()));
    std::vector<t_symbol *> categories;
    for (int c = 0; c < 10; ++c) categories.push_back(gensym(("category" + std::to_string(c)).c_str()));
    for (auto _ : state) {
        ProjectViewComponent view(nullptr, nullptr, nullptr);
        view.setBounds(0, 0, 300, 600);
        for (t_symbol *category : categories) {
            auto *header = new ProjectCategoryHeaderItem(view, nullptr, category, false);
            view.getRoot().addSubItem(header);
            for (t_symbol *name : names) header->addSubItem(new ProjectItem(view, nullptr, category, name));
        }
        // Every row placed: the last one's position walks the whole tree.
        juce::TreeView &tree = view.getTree();
        benchmark::DoNotOptimize(tree.getItemOnRow(tree.getNumRowsInTree() - 1)->getItemPosition(false));
    }
}
ZOL_BENCH_TARGET(BM_ProjectTree5000, "under 200 ms");
BENCHMARK(BM_ProjectTree5000)->Unit(benchmark::kMillisecond);

}  // namespace
