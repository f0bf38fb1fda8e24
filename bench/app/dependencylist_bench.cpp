// SPDX-License-Identifier: GPL-3.0-or-later
/* Refreshing a patcher's dependency list when nothing changed: the patcher names one patcher
   file that uses 50 abstraction files, all on disk in a temporary folder. The first list loads
   them; each refresh after it must reuse what it found, reading only file dates. Target: under
   50 ms per refresh and no file loaded ("file_loads" 0). */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/prefs/dependencies/dependencylist_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_target.h"
#include "zol_path.h"

namespace {

constexpr int abstractions = 50;

std::string patcher_text(const std::vector<std::string> &boxes)
{
    std::string text = "{\"patcher\":{\"boxes\":[";
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i) text += ",";
        text += "{\"box\":{\"id\":\"obj-" + std::to_string(i + 1) +
                "\",\"zolclass\":\"newobj\",\"text\":\"" + boxes[i] +
                "\",\"patching_rect\":[0,0,50,20]}}";
    }
    return text + "]}}";
}

void BM_RefreshUnchangedTree(benchmark::State &state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zol-depbench-XXXXXX");
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<std::string> uses;
    for (int i = 0; i < abstractions; ++i) {
        std::string name = "zdb_" + std::to_string(i);
        std::ofstream(folder + "/" + name + ".zolpat") << patcher_text({});
        uses.push_back(name);
    }
    std::ofstream(folder + "/zdb_tree.zolpat") << patcher_text(uses);
    int16_t path = path_folderid(folder.c_str(), 0);
    path_addpath(path, 0, 0);
    t_object *patcher = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    jpatcher_adddependency(patcher, gensym("zdb_tree.zolpat"), ZOL_FILETYPE_JSON);
    t_object *list = dependencylist_new(patcher);
    t_atom_long entries = reinterpret_cast<t_atom_long>(object_method(list, gensym("getsize")));
    t_atom_long loads_before = loader_parsecount();
    for (auto _ : state) object_method(list, gensym("refresh"));
    state.counters["file_loads"] = static_cast<double>(loader_parsecount() - loads_before);
    state.counters["entries"] = static_cast<double>(entries);
    if (entries != abstractions + 1) state.SkipWithError("the tree was not listed whole");
    object_free(list);
    object_free(patcher);
    path_removepath(path);
    std::filesystem::remove_all(folder);
}
ZOL_BENCH_TARGET(BM_RefreshUnchangedTree, "< 50 ms per refresh of 50 abstractions; file_loads 0");
BENCHMARK(BM_RefreshUnchangedTree)->Unit(benchmark::kMillisecond);

}  // namespace
