// SPDX-License-Identifier: GPL-3.0-or-later
/* The start-up scan of object prototypes: 20 packages, each with 10 class folders of 25
   prototype files (5,000 files, every class in every package, so each class gathers 20
   folders), scanned into a fresh table per round. */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "bench/support/bench_target.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "params/proto_internal.h"
#include "zol_path.h"

namespace {

constexpr int package_count = 20, class_count = 10, file_count = 25;

// The packages in a fresh application folder, made the application folder while it lives.
class PrototypeFolders {
public:
    PrototypeFolders()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zol-bench-prototypes-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int p = 0; p < package_count; ++p) {
            const std::string package = root + "/packages/package" + std::to_string(p);
            for (int c = 0; c < class_count; ++c) {
                const std::string folder =
                    package + "/object-prototypes/class" + std::to_string(c);
                std::filesystem::create_directories(folder);
                for (int f = 0; f < file_count; ++f)
                    std::ofstream(folder + "/p" + std::to_string(p) + "_" + std::to_string(f) +
                                  ".zolproto")
                        << R"({"boxes": []})";
            }
        }
        saved = path_getapppath();
        path_setapppath(path_folderid(root.c_str(), 0));
        packages_forgetregistry();
    }
    ~PrototypeFolders()
    {
        if (root.empty()) return;
        proto_reset();
        path_setapppath(saved);
        packages_forgetregistry();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    bool ready() const { return !root.empty(); }

private:
    std::string root;
    int16_t saved = 0;
};

void BM_PrototypeScan5000(benchmark::State &state)
{
    PrototypeFolders folders;
    if (!folders.ready()) state.SkipWithError("no temporary folder");
    proto_reset();
    proto_init();
    if (!proto_find(gensym("class9"), gensym("p19_24")))
        state.SkipWithError("the prototypes were not all found");
    for (auto _ : state) {
        proto_reset();
        proto_init();
    }
    state.counters["files"] = double(package_count * class_count * file_count);
}
BENCHMARK(BM_PrototypeScan5000)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_PrototypeScan5000, "under 200 ms per scan of 5,000 files in 20 packages");

}  // namespace
