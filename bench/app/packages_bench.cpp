// SPDX-License-Identifier: GPL-3.0-or-later
/* The package registry at start-up size: a scan of 200 packages (each with an info file and a
   few standard folders), and one folder list asked of the registry it left, as templates,
   defaults and translations ask many times. */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "bench/support/bench_target.h"

namespace {

// Times the package registry against 200 packages written to disk. A PackageFolder fills a
// temporary folder and makes it the application folder, so the scan works on those packages; its
// destructor puts the old folder back and drops what was registered. The first benchmark repeats
// the scan, the second scans once and then times the list. Both build the folder before the timed
// loop, so writing files is not measured.
constexpr int package_count = 200;

// 200 packages in a fresh application folder, made the application folder while it lives.
class PackageFolder {
public:
    PackageFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zol-bench-packages-XXXXXX").string();
        // mkdtemp writes the final name over the six X's in place. On failure root stays empty,
        // which makes ready() false and leaves the destructor nothing to undo.
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int i = 0; i < package_count; ++i) {
            std::string name = "package" + std::to_string(i);
            std::string folder = root + "/packages/" + name;
            for (const char *sub : {"help", "patchers", "templates", "media"})
                std::filesystem::create_directories(folder + "/" + sub);
            std::ofstream(folder + "/package-info.json")
                << R"({"name": ")" << name << R"(", "version": "1.0.)" << i
                << R"(", "os": {"linux": {"platform": ["x64", "arm64"]}}})";
        }
        // Read before the next line replaces it, as the destructor needs the old id.
        saved = path_getapppath();
        path_setapppath(path_folderid(root.c_str(), 0));
    }
    ~PackageFolder()
    {
        if (root.empty()) return;
        for (int i = 0; i < package_count; ++i) {
            std::string folder = root + "/packages/package" + std::to_string(i);
            // Four subfolders in each of 200 packages make 800 removals, done while the folders
            // still exist on disk.
            for (const char *sub : {"help", "patchers", "templates", "media"})
                pathlist_removepath(path_folderid((folder + "/" + sub).c_str(), 0), 1);
        }
        path_setapppath(saved);
        packages_forgetregistry();
        // Given an error_code, remove_all does not throw when a deletion fails; an exception
        // leaving this destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    bool ready() const { return !root.empty(); }

private:
    std::string root;
    int16_t saved = 0;
};

void BM_PackagesScan200(benchmark::State &state)
{
    PackageFolder folder;
    if (!folder.ready()) state.SkipWithError("no temporary folder");
    for (auto _ : state) packages_scan();
}
BENCHMARK(BM_PackagesScan200)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_PackagesScan200, "under 300 ms per scan of 200 packages");

void BM_PackagesCreateSubpathList200(benchmark::State &state)
{
    PackageFolder folder;
    if (!folder.ready()) state.SkipWithError("no temporary folder");
    packages_scan();
    // Any count but 200 skips the timing, so no figure comes from a partial registry.
    if (packages_createsubpathlist("templates").size() != package_count)
        state.SkipWithError("the packages were not all found");
    for (auto _ : state) benchmark::DoNotOptimize(packages_createsubpathlist("templates"));
}
BENCHMARK(BM_PackagesCreateSubpathList200)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_PackagesCreateSubpathList200, "under 1 ms per list of 200 packages");

}  // namespace
