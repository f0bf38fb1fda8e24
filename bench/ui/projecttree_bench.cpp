// SPDX-License-Identifier: GPL-3.0-or-later
/* A project tree of 5,000 files under 10 category headers built and laid out: under 200 ms.
   The project here answers nothing, as the rows ask it only when painted. No window. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "ui/widgets/lists/projecttree.h"

namespace {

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
