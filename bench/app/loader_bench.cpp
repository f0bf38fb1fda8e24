// SPDX-License-Identifier: GPL-3.0-or-later
/* Module loading: 200 modules found and loaded as at start-up (each a distinct file, since a
   library loads once per process), and one message to the application receiver, whose class
   holds every one of its messages. */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/loading/loader.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"

namespace {

constexpr int module_count = 200;

void BM_Load200Modules(benchmark::State &state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = pattern + "/" + std::to_string(round);
        std::filesystem::create_directories(folder);
        for (int i = 0; i < module_count; ++i) {
            std::string name = "zol_bench_" + std::to_string(round) + "_" + std::to_string(i);
            std::filesystem::copy_file(ZOL_BENCH_MODULE, folder + "/" + name + ".zxt64");
        }
        int16_t path = path_folderid(folder.c_str(), 0);
        state.ResumeTiming();
        int loaded = 0;
        for (int i = 0; i < module_count; ++i) {
            std::string name =
                "zol_bench_" + std::to_string(round) + "_" + std::to_string(i) + ".zxt64";
            loaded += loader_loadexternal(name.c_str(), path, nullptr) == 0 ? 1 : 0;
        }
        if (loaded != module_count) state.SkipWithError("a module did not load");
        ++round;
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_Load200Modules)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MessageToReceiver(benchmark::State &state)
{
    t_object *receiver = zol_receiver();
    t_symbol *selector = gensym("openprojecturl");  // added last: the longest search
    for (auto _ : state) benchmark::DoNotOptimize(typedmess(receiver, selector, 0, nullptr));
}
BENCHMARK(BM_MessageToReceiver);

}  // namespace
