// SPDX-License-Identifier: GPL-3.0-or-later
/* Listing a folder of 10,000 files: opening the listing (read, status of each item, sort) and
   handing every item out, with and without its type by suffix. The target is a whole listing
   in under 50 ms. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zol_path.h"

namespace {

const char *const suffixes[] = {".zolpat", ".txt", ".wav", ".zxt64", ".json"};

struct BigFolder {
    std::string root;
    int16_t path = 0;
    explicit BigFolder(int count)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-list-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int i = 0; i < count; i++) {
            char name[64];
            std::snprintf(name, sizeof name, "/File %05d%s", (i * 7919) % count,
                          suffixes[i % std::size(suffixes)]);
            std::ofstream(root + name);
        }
        char item[ZOL_PATH_MAX];
        path_frompathname(root.c_str(), &path, item);
    }
    ~BigFolder()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
};

void list_folder(benchmark::State &state, bool typed)
{
    static BigFolder folder(10000);
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    int64_t items = 0;
    for (auto _ : state) {
        t_folderlist *listing = path_openfolder(folder.path);
        if (!listing) {
            state.SkipWithError("cannot list the folder");
            return;
        }
        while (path_foldernextfile(listing, typed ? &type : nullptr, name, 0)) items++;
        path_closefolder(listing);
        benchmark::DoNotOptimize(type);
    }
    state.SetItemsProcessed(items);
}

void BM_FolderList10k(benchmark::State &state) { list_folder(state, false); }
BENCHMARK(BM_FolderList10k)->Unit(benchmark::kMillisecond);

void BM_FolderList10kTyped(benchmark::State &state) { list_folder(state, true); }
BENCHMARK(BM_FolderList10kTyped)->Unit(benchmark::kMillisecond);

}  // namespace
