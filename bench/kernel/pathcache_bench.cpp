// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache over a search path of 2,000 folders holding 50,000 files: filling a fresh
   cache (every folder listed, every file entered under its name and base name, a watcher per
   folder) with the heap it takes per file, of which the watchers' share is counted apart, and
   one look-up by base name with a list of types. Targets: a fill under 2 s and 400 bytes per
   file, a look-up under 30 us. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/search/pathcache_internal.h"
#include "bench/support/bench_target.h"
#include "bench/support/heap_bytes.h"
#include "zol_filewatcher.h"
#include "zol_path.h"

namespace {

constexpr int folder_count = 2000;
constexpr int files_per_folder = 25;

const char *const suffixes[] = {".zolpat", ".txt", ".zxt64", ".js", ".wav", ".zolhelp",
                                ".json", ".png"};

// The tree is made once per run; a fill then reads it from the system's cache, as a start-up
// that follows another one does.
struct Tree {
    std::string root;
    std::vector<int16_t> folders;
    Tree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-cache-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int f = 0; f < folder_count; f++) {
            char folder[64];
            std::snprintf(folder, sizeof folder, "/Package %04d", f);
            std::string name = root + folder;
            std::filesystem::create_directory(name);
            for (int i = 0; i < files_per_folder; i++) {
                char file[96];
                std::snprintf(file, sizeof file, "/%s Object %05d%s", i % 3 ? "sine" : "Filter",
                              f * files_per_folder + i, suffixes[i % std::size(suffixes)]);
                std::ofstream(name + file) << "x";
            }
            int16_t path = 0;
            char item[ZOL_PATH_MAX];
            if (path_frompathname(name.c_str(), &path, item) == 0) folders.push_back(path);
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

t_object *fill(const Tree &t)
{
    t_object *cache = pathcache_new(997);
    for (int16_t path : t.folders) pathcache_addfolder(cache, path);
    return cache;
}

// What the folders' filewatchers take alone (one per folder, made and started as a fill does).
double watcher_bytes_per_file(const Tree &t)
{
    std::vector<t_object *> watchers;
    size_t before = heap_bytes();
    for (int16_t path : t.folders) {
        t_object *watcher = filewatcher_new(nullptr, path, "");
        if (watcher) filewatcher_start(watcher);
        watchers.push_back(watcher);
    }
    size_t after = heap_bytes();
    for (t_object *watcher : watchers) {
        if (watcher) object_free(watcher);
    }
    return static_cast<double>(after - before) / (folder_count * files_per_folder);
}

// One fill, from nothing: the names are new to the symbol table too, as at start-up.
void BM_PathCacheFill(benchmark::State &state)
{
    Tree &t = tree();
    if (t.folders.size() != folder_count) {
        state.SkipWithError("cannot make the folder tree");
        return;
    }
    double bytes_per_file = 0;
    for (auto _ : state) {
        size_t before = heap_bytes();
        t_object *cache = fill(t);
        size_t after = heap_bytes();
        bytes_per_file = static_cast<double>(after - before) / (folder_count * files_per_folder);
        state.PauseTiming();
        object_free(cache);
        state.ResumeTiming();
    }
    state.counters["bytes_per_file"] = bytes_per_file;
    state.counters["watcher_bytes_per_file"] = watcher_bytes_per_file(t);
    state.SetItemsProcessed(state.iterations() * folder_count * files_per_folder);
}
ZOL_BENCH_TARGET(BM_PathCacheFill, "< 2 s, 400 bytes per file");
BENCHMARK(BM_PathCacheFill)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PathCacheLookupByBaseName(benchmark::State &state)
{
    Tree &t = tree();
    static t_object *cache = fill(t);
    const t_fourcc types[] = {ZOL_FILETYPE_JSON, ZOL_FILETYPE_BINARY_PATCHER,
                              ZOL_FILETYPE_TEXT};
    char name[ZOL_PATH_MAX];
    int16_t path = 0;
    t_fourcc type = 0;
    int found = 0;
    for (auto _ : state) {
        std::snprintf(name, sizeof name, "sine object %05d", 25001);  // sine Object 25001.txt
        found += pathcache_lookup(cache, name, &path, &type, types, 3, nullptr) == 0;
        benchmark::DoNotOptimize(path);
    }
    if (found != static_cast<int>(state.iterations())) state.SkipWithError("not found");
}
ZOL_BENCH_TARGET(BM_PathCacheLookupByBaseName, "< 30 us");
BENCHMARK(BM_PathCacheLookupByBaseName)->Unit(benchmark::kMicrosecond);

}  // namespace
