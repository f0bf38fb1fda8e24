// SPDX-License-Identifier: GPL-3.0-or-later
/* Listing a folder of 10,000 files: opening the listing (read, status of each item, sort) and
   handing every item out, with and without its type by suffix. The target is a whole listing
   in under 50 ms. Beside it, the floor of this machine: the same folder read, each item's
   status taken and the names sorted with the system calls alone. */
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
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

BigFolder &big_folder()
{
    static BigFolder folder(10000);
    return folder;
}

void list_folder(benchmark::State &state, bool typed)
{
    const BigFolder &folder = big_folder();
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

/* The floor: read the folder, take each item's status, sort the names. */
void BM_FolderList10kBare(benchmark::State &state)
{
    const BigFolder &folder = big_folder();
    for (auto _ : state) {
        DIR *dir = opendir(folder.root.c_str());
        if (!dir) {
            state.SkipWithError("cannot list the folder");
            return;
        }
        std::vector<std::string> names;
        while (const dirent *entry = readdir(dir)) {
            struct stat status {};
            if (fstatat(dirfd(dir), entry->d_name, &status, 0) == 0) {
                names.emplace_back(entry->d_name);
            }
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_FolderList10kBare)->Unit(benchmark::kMillisecond);

void BM_FolderList10k(benchmark::State &state) { list_folder(state, false); }
ZOL_BENCH_TARGET(BM_FolderList10k, "< 50 ms");
BENCHMARK(BM_FolderList10k)->Unit(benchmark::kMillisecond);

void BM_FolderList10kTyped(benchmark::State &state) { list_folder(state, true); }
ZOL_BENCH_TARGET(BM_FolderList10kTyped, "< 50 ms");
BENCHMARK(BM_FolderList10kTyped)->Unit(benchmark::kMillisecond);

}  // namespace
