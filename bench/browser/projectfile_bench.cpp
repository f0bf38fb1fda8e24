// SPDX-License-Identifier: GPL-3.0-or-later
/* A project file of 2,000 items whose files are all present, spread over five folders of the
   project: opening the project from it (made, file read, every item located and filed, then
   freed) and turning the open project into its dictionary. Targets: the open under 300 ms,
   the dictionary under 20 ms. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_target.h"
#include "browser/projects/projectfile_internal.h"
#include "zol_path.h"

namespace {

namespace fs = std::filesystem;

constexpr int item_count = 2000;
const char *const folders[] = {"patchers", "media", "code", "data", "other"};
// Matched to folders by index, with i % 5 choosing both: item 7 has f = 2 and is a "textfile" in
// "code", while item 9 has f = 4 and is the "file" in "other". The two arrays must keep the same
// length and order.
const char *const kinds[] = {"textfile", "textfile", "textfile", "textfile", "file"};

// Writes the project to a temporary folder once and removes it at the end. If the folder can't be
// made or resolved, folder stays 0, which both benchmarks test before they call open().
struct ProjectFolder {
    std::string root;
    int16_t folder = 0;
    ProjectFolder()
    {
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable buffer
        // of our own.
        std::string pattern = (fs::temp_directory_path() / "zol-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        const std::string song = root + "/Song";
        std::string json = "{\"name\":\"Song\",\"version\":1,\"contents\":{\"data\":{";
        for (int i = 0; i < item_count; ++i) {
            const int f = i % 5;
            const std::string dir = song + "/" + folders[f];
            fs::create_directories(dir);
            const std::string name = "item" + std::to_string(i) + ".txt";
            std::ofstream(dir + "/" + name) << "x";
            // The comma goes before each entry but the first: i = 0 adds "item0.txt" bare, i = 1
            // adds a comma and then "item1.txt". This keeps the JSON valid without trimming at the
            // end.
            json += (i ? ",\"" : "\"") + name + "\":{\"kind\":\"" + kinds[f] +
                    "\",\"local\":1,\"singleton\":{\"bootpath\":\"" + dir + "\"}}";
        }
        json += "}}}";
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before a project is opened from it.
        std::ofstream(song + "/Song.zolproj") << json;
        char leaf[ZOL_PATH_MAX];
        if (path_frompathname(song.c_str(), &folder, leaf) != 0) folder = 0;
        project_initclass();
    }
    ~ProjectFolder()
    {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
    // Makes a new project object on each call, which the caller must free. The folder id and the
    // flag travel as pointer arguments, so each is widened to t_ptr_int before the cast.
    t_project *open() const
    {
        return static_cast<t_project *>(object_new(
            gensym("nobox"), gensym("project"), gensym("Song"),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(folder)),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_PROJECT_NOAUTOOPEN))));
    }
};

ProjectFolder &shared()
{
    static ProjectFolder project;
    return project;
}

void BM_ProjectOpenFromFile(benchmark::State &state)
{
    ProjectFolder &p = shared();
    if (!p.folder) {
        state.SkipWithError("no project folder");
        return;
    }
    for (auto _ : state) {
        t_project *x = p.open();
        benchmark::DoNotOptimize(x);
        // Freed inside the timed loop, because the target covers the free as well as the open.
        if (x) object_free(x);
    }
}
ZOL_BENCH_TARGET(BM_ProjectOpenFromFile, "< 300 ms, 2,000 items with their files");
BENCHMARK(BM_ProjectOpenFromFile)->Unit(benchmark::kMillisecond);

void BM_ProjectSerialize(benchmark::State &state)
{
    ProjectFolder &p = shared();
    // Opened once before the loop, so the time is that of project_serialize and of freeing its
    // result.
    t_project *x = p.folder ? p.open() : nullptr;
    if (!x) {
        state.SkipWithError("no project");
        return;
    }
    for (auto _ : state) {
        t_dictionary *d = project_serialize(x);
        benchmark::DoNotOptimize(d);
        if (d) object_free(d);
    }
    object_free(x);
}
ZOL_BENCH_TARGET(BM_ProjectSerialize, "< 20 ms, 2,000 items");
BENCHMARK(BM_ProjectSerialize)->Unit(benchmark::kMillisecond);

}  // namespace
