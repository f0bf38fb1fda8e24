// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in module: converting a scanner cache of 5,000 plug-ins into information files
   (into an empty folder, and again with nothing changed), and what the scan thread costs while
   the scanner runs and says nothing: its 100 ms poll of the pipe and the scanner, measured as
   the processor time of the threads the scan started (the scan thread and the scanner's
   reaper), read from the system's per-thread run times, over a second of wall time. */
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "kernel/files/paths/specialfolders_internal.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace {

constexpr int cache_entries = 5000;

struct Module {
    void (*convert)(void) = nullptr;
    void *(*quit)(void *) = nullptr;
    void (*restart)(void) = nullptr;
};

const Module &module()
{
    static Module loaded = [] {
        Module m;
        void *handle = dlopen(ZOL_PLUGINPATHS_MODULE, RTLD_NOW);
        if (!handle) return m;
        auto entry = reinterpret_cast<void (*)(void *)>(dlsym(handle, "ext_main"));
        if (!entry) return m;
        entry(handle);
        m.convert = reinterpret_cast<void (*)(void)>(dlsym(handle, "pluginpaths_convertcaches"));
        m.quit = reinterpret_cast<void *(*)(void *)>(dlsym(handle, "pluginpaths_quit"));
        m.restart = reinterpret_cast<void (*)(void)>(dlsym(handle, "pluginpaths_restart"));
        return m;
    }();
    return loaded;
}

// A settings folder of the benchmark's own; removed when it ends.
class BenchHome {
public:
    BenchHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-bench-XXXXXX");
        if (mkdtemp(pattern.data())) root = pattern;
        const char *old = std::getenv("ZOL_HOME");
        if (old) saved = old;
        had = old != nullptr;
        setenv("ZOL_HOME", root.c_str(), 1);
        specialfolders_forget();
    }
    ~BenchHome()
    {
        if (had) setenv("ZOL_HOME", saved.c_str(), 1);
        else unsetenv("ZOL_HOME");
        specialfolders_forget();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string at(const std::string &name) const { return root + "/" + name; }
    std::string root, saved;
    bool had = false;
};

void write_cache(const BenchHome &home)
{
    std::ofstream out(home.at("VST_Scanned_64.xml"));
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KNOWNPLUGINS>\n";
    for (int i = 0; i < cache_entries; ++i) {
        out << "  <PLUGIN name=\"Plugin " << i << "\" category=\"" << (i % 3 ? "Fx" : "Synth")
            << "\" file=\"/usr/lib/vst/Maker" << i % 50 << "/Plugin" << i
            << ".so\" format=\"VST\" manufacturer=\"Maker" << i % 50 << "\" uid=\"" << std::hex
            << (0x10000 + i) << std::dec << "\"/>\n";
    }
    out << "</KNOWNPLUGINS>\n";
}

void BM_ConvertCache5000(benchmark::State &state)
{
    if (!module().convert) {
        state.SkipWithError("module not loaded");
        return;
    }
    BenchHome home;
    write_cache(home);
    int round = 0;
    std::string settings;
    for (auto _ : state) {
        // A fresh settings folder each time: the files are all new, as after a first scan.
        state.PauseTiming();
        settings = home.at("run" + std::to_string(round++));
        std::filesystem::create_directories(settings);
        std::filesystem::copy_file(home.at("VST_Scanned_64.xml"),
                                   settings + "/VST_Scanned_64.xml");
        setenv("ZOL_HOME", settings.c_str(), 1);
        specialfolders_forget();
        state.ResumeTiming();
        module().convert();
    }
    state.counters["files"] = static_cast<double>(
        std::distance(std::filesystem::directory_iterator(settings + "/VSTs"),
                      std::filesystem::directory_iterator()));
}
BENCHMARK(BM_ConvertCache5000)->Unit(benchmark::kMillisecond)->Iterations(3);
ZOL_BENCH_TARGET(BM_ConvertCache5000, "< 2 s for a 5,000-entry cache");

void BM_ReconvertUnchangedCache5000(benchmark::State &state)
{
    if (!module().convert) {
        state.SkipWithError("module not loaded");
        return;
    }
    BenchHome home;
    write_cache(home);
    module().convert();
    for (auto _ : state) module().convert();
}
BENCHMARK(BM_ReconvertUnchangedCache5000)->Unit(benchmark::kMillisecond)->Iterations(3);
ZOL_BENCH_TARGET(BM_ReconvertUnchangedCache5000, "< 2 s for a 5,000-entry cache");

std::set<std::string> thread_ids()
{
    std::set<std::string> ids;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// Nanoseconds the threads have run, from /proc/self/task/<id>/schedstat.
double run_nanoseconds(const std::set<std::string> &ids)
{
    double total = 0.0;
    for (const std::string &id : ids) {
        std::ifstream in("/proc/self/task/" + id + "/schedstat");
        double ran = 0.0;
        if (in >> ran) total += ran;
    }
    return total;
}

t_atom_long percent()
{
    auto entry = reinterpret_cast<intptr_t (*)(void *)>(
        gensym("##pluginpaths_vstscan_percent##")->s_thing);
    return entry ? entry(nullptr) : -1;
}

// The scan thread's loop with a scanner that runs and says nothing.
void BM_IdleScanLoop(benchmark::State &state)
{
    if (!module().quit) {
        state.SkipWithError("module not loaded");
        return;
    }
    BenchHome home;
    std::filesystem::create_directories(home.at("app/support"));
    std::string scanner = home.at("app/support/ZolPlugInScanner");
    std::ofstream(scanner) << "#!/bin/sh\nexec sleep 600\n";
    chmod(scanner.c_str(), 0700);
    specialfolders_setexecutable(home.at("app/zolrt").c_str());
    std::set<std::string> before = thread_ids();
    auto scan = reinterpret_cast<intptr_t (*)(void *)>(gensym("##pluginpaths_fullscan##")->s_thing);
    t_atom mode {};
    atom_setlong(&mode, 0);
    scan(&mode);
    while (percent() != 0) std::this_thread::yield();  // the scanner has started
    std::set<std::string> started;
    for (const std::string &id : thread_ids())
        if (!before.count(id)) started.insert(id);
    double ran = 0.0, wall = 0.0;
    for (auto _ : state) {
        double ran_before = run_nanoseconds(started);
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the interval measured over
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ran += (run_nanoseconds(started) - ran_before) * 1e-9;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    module().quit(nullptr);
    while (percent() != -1) std::this_thread::yield();
    module().restart();
    specialfolders_setexecutable(nullptr);
    state.counters["core_percent"] = wall > 0 ? 100.0 * ran / wall : 0.0;
    state.counters["threads"] = static_cast<double>(started.size());
}
BENCHMARK(BM_IdleScanLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
ZOL_BENCH_TARGET(BM_IdleScanLoop, "core_percent < 1");

}  // namespace
