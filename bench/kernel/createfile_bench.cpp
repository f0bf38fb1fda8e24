// SPDX-License-Identifier: GPL-3.0-or-later
/* Creating new files one by one in one folder through the path calls, as a save of many
   documents does: each name is first looked for ignoring case, then the file is made. The
   target is that 10,000 files take at most 12 times as long as 1,000 (a cost per file that
   stays about flat as the folder fills). Each run starts from an empty folder. Beside it, the
   floor of this machine: the same files made with the system calls alone. */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/bench_target.h"
#include "zol_path.h"
#include "zol_sysfile.h"

namespace {

/* Makes count files in a new folder each round, by make(folder, path id, name). */
template <typename Make>
void create_files(benchmark::State &state, Make make)
{
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::string root = (std::filesystem::temp_directory_path() / "zol-create-XXXXXX");
        int16_t path = 0;
        char item[ZOL_PATH_MAX];
        if (!mkdtemp(root.data()) || path_frompathname(root.c_str(), &path, item) != 0) {
            state.SkipWithError("cannot make the folder");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < count; i++) {
            char name[64];
            std::snprintf(name, sizeof name, "Document %05d.txt", i);
            if (!make(root, path, name)) {
                state.SkipWithError("cannot create a file");
                break;
            }
        }
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CreateNewFilesBare(benchmark::State &state)
{
    create_files(state, [](const std::string &root, int16_t, const char *name) {
        const int file = open((root + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0) return false;
        close(file);
        return true;
    });
}
BENCHMARK(BM_CreateNewFilesBare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CreateNewFiles(benchmark::State &state)
{
    create_files(state, [](const std::string &, int16_t path, const char *name) {
        t_sysfile *made = nullptr;
        if (path_createsysfile(name, path, 0, &made) != 0) return false;
        sysfile_close(made);
        return true;
    });
}
ZOL_BENCH_TARGET(BM_CreateNewFiles, "time at 10,000 files <= 12x the time at 1,000");
BENCHMARK(BM_CreateNewFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
