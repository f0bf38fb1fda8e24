// SPDX-License-Identifier: GPL-3.0-or-later
/* Look-ups through a project of 10,000 files in 500 folders: a name found through the
   project's cache, what asking for the current project costs a look-up when there is none,
   and one rebuild of the cache. Targets: a cached hit under 5 us, the question under 100 ns,
   the rebuild under 200 ms. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "zol_path.h"

namespace {

namespace fs = std::filesystem;

constexpr int folder_count = 500;
constexpr int files_per_folder = 20;

// Builds 500 * 20 = 10,000 small files and one project object over them. x stays null if any step
// fails, and the benchmarks that use the tree check it first.
struct ProjectTree {
    std::string root;
    t_project *x = nullptr;
    std::vector<std::string> names;
    ProjectTree()
    {
        std::string pattern = (fs::temp_directory_path() / "zol-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        const std::string song = root + "/Song";
        for (int f = 0; f < folder_count; ++f) {
            const std::string dir = song + "/part" + std::to_string(f);
            fs::create_directories(dir);
            for (int i = 0; i < files_per_folder; ++i) {
                std::string name = "f" + std::to_string(f) + "_" + std::to_string(i) + ".txt";
                std::ofstream(dir + "/" + name) << "x";
                // Keeps the name of each 97th file, counted across folders: number 97 is f = 4, i
                // = 17, so "f4_17.txt". The numbers run from 0 to 9,991, which gives 104 names
                // from all over the tree. File 0 is always among them, so names is not empty once
                // x is set.
                if ((f * files_per_folder + i) % 97 == 0) names.push_back(name);
            }
        }
        int16_t folder = 0;
        char leaf[ZOL_PATH_MAX];
        if (path_frompathname(song.c_str(), &folder, leaf) != 0) return;
        project_initclass();
        x = static_cast<t_project *>(object_new(
            gensym("nobox"), gensym("project"), gensym("Song"),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(folder)), nullptr));
    }
    ~ProjectTree()
    {
        // The project goes before its folder, so it never outlives the files it was made from.
        if (x) object_free(x);
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

ProjectTree &shared()
{
    // Built on first use and kept until the program exits, so the cost of writing 10,000 files
    // falls outside the timed loops and is paid once.
    static ProjectTree tree;
    return tree;
}

void BM_ProjectCachedHit(benchmark::State &state)
{
    ProjectTree &t = shared();
    if (!t.x) {
        state.SkipWithError("no project");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        char name[ZOL_PATH_MAX];
        // The look-up gets a fresh copy in a path-sized buffer, so whatever it does to the text
        // can't reach names. The copy is a small part of the measured time.
        std::snprintf(name, sizeof name, "%s", t.names[next].c_str());
        int16_t path = 0;
        t_fourcc type = 0;
        benchmark::DoNotOptimize(
            project_locatefile(&t.x->ob, name, &path, &type, nullptr, 0, 0, 0));
        // Wraps from the last name to the first, so successive passes ask for files in different
        // folders rather than repeating one.
        next = (next + 1) % t.names.size();
    }
    state.counters["files"] = folder_count * files_per_folder;
}
ZOL_BENCH_TARGET(BM_ProjectCachedHit, "< 5 us a hit, 10,000 files in 500 folders");
BENCHMARK(BM_ProjectCachedHit);

void BM_ProjectFromContextWithNone(benchmark::State &state)
{
    // Doesn't call shared(), so it makes no project itself. A tree built by an earlier benchmark
    // in the same run is still alive here.
    for (auto _ : state) benchmark::DoNotOptimize(project_fromcontext());
}
ZOL_BENCH_TARGET(BM_ProjectFromContextWithNone, "< 100 ns added to a look-up with no project");
BENCHMARK(BM_ProjectFromContextWithNone);

void BM_ProjectCacheRebuild(benchmark::State &state)
{
    ProjectTree &t = shared();
    if (!t.x) {
        state.SkipWithError("no project");
        return;
    }
    // The files on disk don't change between passes, so each rebuild starts from the same tree.
    for (auto _ : state) project_rebuildsearchpath(t.x);
}
ZOL_BENCH_TARGET(BM_ProjectCacheRebuild, "< 200 ms, 500 folders");
BENCHMARK(BM_ProjectCacheRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
