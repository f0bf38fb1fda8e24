// SPDX-License-Identifier: GPL-3.0-or-later
/* The search path's lists as they grow, for n = 1,000 and 10,000: appending n folders to a
   process-wide path list (a large tree added with its subfolders), entering n files of one base
   name into a cache (the same name in many folders), and entering one name found in n folders
   into the process-wide cache, which notes each folder among the name's other places. Target:
   the time per item (items_per_second) stays flat from n to 10n, that is the total grows about
   10 times, not 100 (a walk of all earlier items for each one added). */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/pathlist_internal.h"

namespace {

void BM_PathListAppend(benchmark::State &state)
{
    const auto n = static_cast<int16_t>(state.range(0));
    t_pathlist_node **list = pathlist_helplist();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<t_pathlist_node *> nodes;
        // Ids no folder has (folder ids are negative), all brought in by the first.
        for (int16_t i = 0; i < n; ++i) nodes.push_back(pathlist_newnode(1 + i, 1, 0, 1));
        state.ResumeTiming();
        for (t_pathlist_node *node : nodes) pathlist_add(list, node, nullptr);
        state.PauseTiming();
        path_removefromlist(list, 1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
ZOL_BENCH_TARGET(BM_PathListAppend, "items_per_second flat from 1,000 to 10,000 folders");
BENCHMARK(BM_PathListAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

t_fileinfo some_file()
{
    t_fileinfo info{};
    info.modified = 1;
    info.size = 1;
    return info;
}

// Enters name n times into cache, from folder ids -1 down; frees the entries untimed.
void enter_many(benchmark::State &state, t_object *cache, const std::string &name, int64_t n)
{
    const t_fileinfo info = some_file();
    std::vector<t_object *> entries;
    entries.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        entries.push_back(pathcache_addentry(cache, nullptr, name.c_str(),
                                             static_cast<int16_t>(-1 - i), &info));
    state.PauseTiming();
    for (t_object *entry : entries) object_free(entry);
    state.ResumeTiming();
}

void BM_PathCacheOneBaseName(benchmark::State &state)
{
    const int64_t n = state.range(0);
    t_object *cache = pathcache_new(0);
    for (auto _ : state) enter_many(state, cache, "sameabstraction.zolpat", n);
    state.SetItemsProcessed(state.iterations() * n);
    object_free(cache);
}
ZOL_BENCH_TARGET(BM_PathCacheOneBaseName, "items_per_second flat from 1,000 to 10,000 files");
BENCHMARK(BM_PathCacheOneBaseName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PathCacheDuplicateFolders(benchmark::State &state)
{
    const int64_t n = state.range(0);
    t_object *cache = pathcache_global();
    if (!cache) {
        state.SkipWithError("no process-wide cache");
        return;
    }
    int64_t round = 0;
    for (auto _ : state) {
        // A name of its own each round: the folders noted for a name stay noted.
        const std::string name = "dup" + std::to_string(n) + "_" + std::to_string(round++) +
                                 ".zolpat";
        enter_many(state, cache, name, n);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
ZOL_BENCH_TARGET(BM_PathCacheDuplicateFolders, "items_per_second flat from 1,000 to 10,000 folders");
BENCHMARK(BM_PathCacheDuplicateFolders)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
