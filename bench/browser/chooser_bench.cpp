// SPDX-License-Identifier: GPL-3.0-or-later
/* The chooser box and the object collections under load: a chooser filled from a folder of
   10,000 files, 10,000 "append" messages that rebuild the rows once, and 100,000 additions to
   a collection's recent list (as the object box makes them while a patch is typed in). */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "browser/chooser/chooser_internal.h"
#include "browser/search/objectcollection_internal.h"
#include "kernel/sched/queue_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jdataview.h"
#include "zol_patcher.h"

namespace {

// A patcher holding one chooser box, built afresh for a benchmark. The destructor's body runs
// before the members are destroyed, so the patcher and its box go while toolkit is still alive.
struct ChooserInPatcher {
    ChooserInPatcher()
    {
        chooser_initclass();
        patcher = benchpatcher_new();
        t_dictionary *d = benchpatcher_boxdictionary("chooser", nullptr, 10, 10);
        box = newobject_fromdictionary(patcher, d);
        // The dictionary was the description the box was made from; the caller still owns it and
        // frees it here.
        object_free(d);
    }
    ~ChooserInPatcher() { object_free(patcher); }
    juce::ScopedJuceInitialiser_GUI toolkit;  // the box measures its font
    // A plain cast with no check: it relies on box having been made from the "chooser" class in
    // the constructor.
    t_chooser *chooser() { return reinterpret_cast<t_chooser *>(box); }
    t_object *patcher = nullptr;
    t_object *box = nullptr;
};

const std::string &ten_thousand_files()
{
    // Built on the first call and kept for the rest of the run. The folder name is fixed, so files
    // from an earlier run are found again and the 10,000 writes happen just once per temporary
    // folder.
    static const std::string folder = [] {
        const std::filesystem::path at =
            std::filesystem::temp_directory_path() / "zol-chooser-bench-10000";
        std::filesystem::create_directories(at);
        for (int i = 0; i < 10000; ++i) {
            const std::filesystem::path file = at / ("take" + std::to_string(i) + ".wav");
            if (!std::filesystem::exists(file)) std::ofstream(file) << "RIFF";
        }
        return at.string();
    }();
    return folder;
}

void BM_ChooserPopulatesFromTenThousandFiles(benchmark::State &state)
{
    const std::string &folder = ten_thousand_files();
    ChooserInPatcher c;
    object_attr_setsym(c.box, gensym("prefix"), gensym(folder.c_str()));
    for (auto _ : state) {
        chooser_populate(c.chooser());
        // Runs whatever the populate left in the queue, so that work is timed in the same round
        // instead of piling up into the next one.
        sched_dequeue();
    }
    std::string last;
    // Items count from 0, so 9999 is the last of 10,000. If it can't be fetched the counter reads
    // 0, which shows a timing taken on a short list.
    state.counters["items"] = chooser_item(c.chooser(), 9999, last) ? 10000 : 0;
}
ZOL_BENCH_TARGET(BM_ChooserPopulatesFromTenThousandFiles, "under 300 ms");
BENCHMARK(BM_ChooserPopulatesFromTenThousandFiles)->Unit(benchmark::kMillisecond);

void BM_TenThousandAppendsRebuildTheRowsOnce(benchmark::State &state)
{
    ChooserInPatcher c;
    int refreshes = 0;
    for (auto _ : state) {
        object_method(c.box, gensym("clear"));
        // Empties the queue after the clear, so the rows are gone before the appends begin and a
        // refresh asked for by the clear can't be mistaken for theirs.
        sched_dequeue();
        for (int i = 0; i < 10000; ++i) {
            t_atom a;
            atom_setlong(&a, i);
            object_method_typed(c.box, gensym("append"), 1, &a, nullptr);
        }
        // Read before the queue runs: 0 here means no append rebuilt the rows by itself. With
        // 10,000 rows after the next dequeue the round scores 1, otherwise -1.
        const int32_t before = jdataview_getnumrows(c.chooser()->dv);
        sched_dequeue();
        // Every append asked for a refresh; one rebuild took them all.
        refreshes = before == 0 && jdataview_getnumrows(c.chooser()->dv) == 10000 ? 1 : -1;
    }
    state.counters["refreshes"] = refreshes;
}
ZOL_BENCH_TARGET(BM_TenThousandAppendsRebuildTheRowsOnce, "under 200 ms, one refresh");
BENCHMARK(BM_TenThousandAppendsRebuildTheRowsOnce)->Unit(benchmark::kMillisecond);

void BM_HundredThousandRecentAdditions(benchmark::State &state)
{
    t_object *collection = objectcollection_get(gensym("zol_bench"), gensym("newobj"));
    t_symbol *names[100];
    // The symbols are made ahead of the timed loop, so neither building the strings nor looking
    // them up is measured.
    for (int i = 0; i < 100; ++i) names[i] = gensym(("benchclass" + std::to_string(i)).c_str());
    t_symbol *recent = gensym("recent");
    for (auto _ : state) {
        int32_t changed = 0;
        // A name comes round again after 99 others, so 100,000 additions are 1,000 passes over the
        // same 100 names, mostly repeats of names added before.
        for (int i = 0; i < 100000; ++i)
            changed += objectcollection_additem(collection, recent, names[i % 100]);
        benchmark::DoNotOptimize(changed);
    }
    // Work the additions queued is run here, after the loop, and so stays out of the measured
    // time.
    sched_dequeue();
}
ZOL_BENCH_TARGET(BM_HundredThousandRecentAdditions, "under 50 ms");
BENCHMARK(BM_HundredThousandRecentAdditions)->Unit(benchmark::kMillisecond);

}  // namespace
