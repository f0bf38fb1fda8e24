// SPDX-License-Identifier: GPL-3.0-or-later
/* A search folder given as as big as a whole disk: the walk below it stops at its limit
   of folders and files with a warning, and the path cache takes in what the walk found. A tree
   of 12,000 folders of 5 files each stands for the disk. One figure is the time from the
   message to the folders listed and cached, with the heap the search path then holds; the
   folder is taken off the search path again between rounds, untimed. Target: well under a
   second, under 50 MB. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "bench/support/bench_target.h"
#include "bench/support/heap_bytes.h"
#include "zol_path.h"

namespace {

constexpr int top_count = 60;
constexpr int folders_per_top = 200;
constexpr int files_per_folder = 5;

// Made once per run; a walk then reads it from the system's cache.
struct Tree {
    std::string root;
    Tree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-disk-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int t = 0; t < top_count; t++) {
            const std::string top = root + "/volume" + std::to_string(t);
            std::filesystem::create_directory(top);
            for (int f = 0; f < folders_per_top; f++) {
                const std::string folder = top + "/folder" + std::to_string(f);
                std::filesystem::create_directory(folder);
                for (int i = 0; i < files_per_folder; i++)
                    std::ofstream(folder + "/file" + std::to_string(i) + ".txt") << "x";
            }
        }
    }
    ~Tree()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
};

Tree &tree()
{
    static Tree made;
    return made;
}

void BM_SetSearchPathToAWholeDisk(benchmark::State &state)
{
    Tree &t = tree();
    if (t.root.empty()) {
        state.SkipWithError("cannot make the folder tree");
        return;
    }
    if (!pathcache_global()) pathcache_create();
    // The walk and the cache as "setsearchpath" runs them, without its saved slot.
    const int16_t folder = path_folderid(t.root.c_str(), 0);
    double megabytes = 0;
    for (auto _ : state) {
        const size_t before = heap_bytes();
        path_addpath(folder, 1, 0);
        megabytes = static_cast<double>(heap_bytes() - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        path_removepath(folder);
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = megabytes;
}
ZOL_BENCH_TARGET(BM_SetSearchPathToAWholeDisk, "well under 1 s, < 50 MB");
BENCHMARK(BM_SetSearchPathToAWholeDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
