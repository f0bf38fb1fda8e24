// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher file of 200 bpatcher boxes, each showing the same 50-box patcher file, loaded from
   disk and freed. The shown file is read and parsed once per load of the whole (the loader
   keeps parsed documents while a top-level load runs); "parses" counts the documents parsed
   per load, "shown_parses" those of the shown file: the parent's own file is the one other
   document a load reads. Target: under 100 ms a load, the shown file parsed once. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/loading/loaddoc_internal.h"
#include "bench/support/bench_target.h"
#include "zol_loader.h"
#include "zol_path.h"

namespace {

std::string box(const std::string &zolclass, const std::string &entries, int x, int y)
{
    return "{ \"box\" : { \"zolclass\" : \"" + zolclass + "\", " + entries +
           ", \"patching_rect\" : [ " + std::to_string(x) + ", " + std::to_string(y) +
           ", 120, 80 ] } }";
}

std::string patcher_of(int count, const std::string &zolclass, const std::string &entries)
{
    std::string out = "{ \"patcher\" : { \"rect\" : [ 0, 0, 800, 600 ], \"boxes\" : [ ";
    for (int i = 0; i < count; ++i)
        out += (i ? ", " : "") + box(zolclass, entries, (i % 20) * 130, (i / 20) * 90);
    return out + " ], \"lines\" : [ ] } }\n";
}

void BM_LoadBpatchers(benchmark::State &state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zol-bpatcher-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "shown.zolpat") << patcher_of(50, "newobj", "\"text\" : \"t b b\"");
    std::ofstream(folder / "parent.zolpat")
        << patcher_of(200, "bpatcher", "\"name\" : \"shown.zolpat\"");
    const std::string listed = folder.string() + "/";
    path_addnamed(1, listed.c_str(), 0);
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    path_frompathname((folder / "parent.zolpat").string().c_str(), &path, name);
    const t_atom_long parses_before = loader_parsecount();
    t_atom_long loads = 0;
    for (auto _ : state) {
        t_object *patcher =
            loader_loadpatcherfile("parent.zolpat", path, ZOL_FILETYPE_JSON, 0, nullptr, 0);
        if (!patcher) {
            state.SkipWithError("load failed");
            break;
        }
        object_free(patcher);
        ++loads;
    }
    if (loads) {
        const double parses =
            static_cast<double>(loader_parsecount() - parses_before) / static_cast<double>(loads);
        state.counters["parses"] = parses;
        state.counters["shown_parses"] = parses - 1.0;
    }
    path_removenamed(listed.c_str());
    std::filesystem::remove_all(folder);
}
ZOL_BENCH_TARGET(BM_LoadBpatchers,
                 "< 100 ms a load of 200 bpatchers of one 50-box file; shown_parses 1");
BENCHMARK(BM_LoadBpatchers)->Unit(benchmark::kMillisecond);

}  // namespace
