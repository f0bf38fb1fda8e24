// SPDX-License-Identifier: GPL-3.0-or-later
/* Adding to a project, keeping its folder organised and gathering it, on real folders in the
   temporary folder: a folder of 5,000 files added, 500 files dropped, an unforced scan of a
   5,000-file project with nothing to move, the work a folder watcher's report starts (the
   search path read again and the unforced scan; the watcher's own settling second is not
   counted), a gather of 1,000 files of 10 KB lying loose in the project folder, and a
   snapshot of that project. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "browser/projects/projectadd_internal.h"
#include "browser/projects/projectconsolidate_internal.h"
#include "browser/projects/projectexport_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "outside/zolzlib_internal.h"
#include "tests/support/filedialog_standin.h"
#include "zol_atom.h"
#include "zol_path.h"

namespace {

namespace fs = std::filesystem;

// Makes a folder with a unique name and returns its path, or an empty string when that fails. The
// X's are replaced in the string itself.
std::string new_folder()
{
    std::string folder = (fs::temp_directory_path() / "zol-projectadd-XXXXXX");
    return mkdtemp(folder.data()) ? folder : std::string();
}

// Turns a full path into the path id the project functions take. 0 stands for failure, so the
// folder should exist before this is called.
int16_t id_of(const std::string &full)
{
    int16_t path = 0;
    char rest[ZOL_PATH_MAX];
    return path_frompathname(full.c_str(), &path, rest) == 0 ? path : 0;
}

// count files in subfolders of 100, under folder/name.
void fill(const std::string &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string sub = folder + "/part" + std::to_string(i / 100);
        // A subfolder is made when its first file is due: file250.txt goes into part2, which was
        // created at i = 200. 5,000 files give part0 to part49.
        if (i % 100 == 0) fs::create_directories(sub);
        std::ofstream(sub + "/file" + std::to_string(i) + ".txt") << i;
    }
}

// Makes the folder and then a project on it, in that order, because id_of needs a folder that is
// there. The caller checks for null and frees the project with object_free.
t_project *new_project(const std::string &root, const char *name)
{
    project_initclass();
    fs::create_directories(root + "/" + name);
    const int16_t folder = id_of(root + "/" + name);
    // object_new takes its arguments untyped up to the closing nullptr, so the 16-bit id is
    // widened to pointer size first.
    return static_cast<t_project *>(
        object_new(gensym("nobox"), gensym("project"), gensym(name),
                   reinterpret_cast<void *>(static_cast<t_ptr_int>(folder)), nullptr));
}

// The files that the add and drop benchmarks read. root must stay declared before files, which is
// built from it. Their projects are made beside "source" under the same root, so the destructor
// removes those too.
struct Source {
    std::string root = new_folder();
    std::string files = root + "/source";
    Source() { fill(files, 5000); }
    ~Source() { fs::remove_all(root); }
};

// Written on first use and shared after that, so the 5,000 files are made once; the static is
// destroyed, and the folder deleted, when the program ends.
Source &source()
{
    static Source s;
    return s;
}

void BM_ProjectAddFolderOfFiveThousandFiles(benchmark::State &state)
{
    Source &s = source();
    const int16_t folder = id_of(s.files);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new project in a folder of its own each round (Add0, Add1, ...), so the files are new
        // to it every time. Making and freeing it are kept off the clock.
        t_project *x = new_project(s.root, ("Add" + std::to_string(round++)).c_str());
        state.ResumeTiming();
        if (!x || project_addfolder(x, folder) != 0) return state.SkipWithError("no project");
        state.PauseTiming();
        object_free(x);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_ProjectAddFolderOfFiveThousandFiles, "< 2 s for 5,000 files");
BENCHMARK(BM_ProjectAddFolderOfFiveThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectDropFiveHundredFiles(benchmark::State &state)
{
    Source &s = source();
    // Names the first 500 files the way fill() laid them out, part0 to part4; file499.txt is in
    // part4. The two path rules have to be changed together.
    std::vector<t_atom> atoms(500);
    for (int i = 0; i < 500; ++i) {
        const std::string name =
            s.files + "/part" + std::to_string(i / 100) + "/file" + std::to_string(i) + ".txt";
        atom_setsym(&atoms[i], gensym(name.c_str()));
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t_project *x = new_project(s.root, ("Drop" + std::to_string(round++)).c_str());
        state.ResumeTiming();
        if (!x) return state.SkipWithError("no project");
        // The arguments go untyped, so the count is passed at pointer size, followed by the atoms
        // it counts.
        benchmark::DoNotOptimize(object_method(&x->ob, gensym("dropfiles"), nullptr,
                                               gensym(""), reinterpret_cast<void *>(500),
                                               atoms.data()));
        state.PauseTiming();
        object_free(x);
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_ProjectDropFiveHundredFiles, "< 500 ms for 500 files");
BENCHMARK(BM_ProjectDropFiveHundredFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

// A project whose 5,000 files all lie in their category folder already.
struct Organised {
    std::string root = new_folder();
    t_project *x = nullptr;
    Organised()
    {
        // The files are in place before the project is made. After the forced pass the project is
        // kept, and both benchmarks that use it work on this settled state.
        fill(root + "/Sorted/data", 5000);
        x = new_project(root, "Sorted");
        if (x) project_organize(x, 1);  // the subfolders of "data" are emptied into it
    }
    ~Organised()
    {
        // The project is freed before its folder is deleted from under it.
        if (x) object_free(x);
        fs::remove_all(root);
    }
};

Organised &organised()
{
    static Organised o;
    return o;
}

void BM_ProjectUnforcedScanNothingToMove(benchmark::State &state)
{
    Organised &o = organised();
    if (!o.x) return state.SkipWithError("no project");
    // The 0 asks for the unforced scan. It finds nothing to move and changes nothing, so the
    // rounds need no setup in between.
    for (auto _ : state) benchmark::DoNotOptimize(project_organize(o.x, 0));
}
ZOL_BENCH_TARGET(BM_ProjectUnforcedScanNothingToMove, "< 300 ms for 5,000 files");
BENCHMARK(BM_ProjectUnforcedScanNothingToMove)->Unit(benchmark::kMillisecond);

void BM_ProjectFolderChangeToRescan(benchmark::State &state)
{
    Organised &o = organised();
    if (!o.x) return state.SkipWithError("no project");
    char empty[] = "";
    // Sends the message a watcher would send, straight to the project, so no file has to change
    // and no settling time passes.
    for (auto _ : state) object_method(&o.x->ob, gensym("filechanged"), empty, nullptr);
}
ZOL_BENCH_TARGET(BM_ProjectFolderChangeToRescan, "< 1 s from the watcher's report");
BENCHMARK(BM_ProjectFolderChangeToRescan)->Unit(benchmark::kMillisecond);

// A project of 1,000 files of 10 KB, each an item, lying loose in the project folder.
t_project *loose_project(const std::string &root, const char *name)
{
    fs::create_directories(root + "/" + name);
    // 10,240 bytes a file, so the 1,000 files come to 10,240,000 bytes, the 10 MB of the targets
    // below.
    const std::string block(10 * 1024, 'x');
    for (int i = 0; i < 1000; ++i)
        std::ofstream(root + "/" + name + "/item" + std::to_string(i) + ".txt") << block;
    t_project *x = new_project(root, name);
    if (!x) return nullptr;
    for (int i = 0; i < 1000; ++i) {
        const std::string item = "item" + std::to_string(i) + ".txt";
        t_projectitem *made = projectitem_new(x, item.c_str(), "textfile", 1, 0, 0);
        // A result other than 0 means the project did not take the item, which is then still ours
        // to free; an item that was added belongs to the project.
        if (made && project_additem(x, made) != 0) projectitem_free(x, made);
    }
    return x;
}

void BM_ProjectGatherThousandFiles(benchmark::State &state)
{
    const std::string root = new_folder();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Gathering moves the loose files, so a project serves for one round and the next needs a
        // new one. Writing its 10 MB is not timed.
        t_project *x = loose_project(root, ("Gather" + std::to_string(round++)).c_str());
        state.ResumeTiming();
        // With 0 as the last argument a successful gather returns 1, unlike the snapshot call
        // further down, where 0 is success.
        if (!x || project_consolidate(x, 1, 0) != 1) return state.SkipWithError("not gathered");
        state.PauseTiming();
        object_free(x);
        state.ResumeTiming();
    }
    fs::remove_all(root);
}
ZOL_BENCH_TARGET(BM_ProjectGatherThousandFiles, "< 3 s for 1,000 files (10 MB)");
// The number of rounds is fixed because the library would otherwise choose it from the timed part
// alone, and each round also writes 1,000 files while the clock is paused.
BENCHMARK(BM_ProjectGatherThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectSnapshotThousandFiles(benchmark::State &state)
{
    zolzlib_initclass();
    const std::string root = new_folder();
    t_project *x = loose_project(root, "Shot");
    // Gathered and saved beforehand, so the loop measures the snapshot and not the moving of
    // files.
    if (!x || project_consolidate(x, 1, 0) != 1 || project_save(x) != ZOL_ERR_NONE)
        return state.SkipWithError("no project");
    FileDialogStandIn dialogs;
    int round = 0;
    for (auto _ : state) {
        dialogs.chosen = root + "/shot" + std::to_string(round++);
        if (project_consolidate(x, 1, 1) != 0) return state.SkipWithError("no snapshot");
    }
    object_free(x);
    fs::remove_all(root);
}
ZOL_BENCH_TARGET(BM_ProjectSnapshotThousandFiles, "< 2 s for 1,000 files (10 MB)");
BENCHMARK(BM_ProjectSnapshotThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
