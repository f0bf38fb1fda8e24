// SPDX-License-Identifier: GPL-3.0-or-later
/* Folder watchers at rest: processor time over one idle second while 200 folders are watched,
   beside the same second with none watched, for the whole process (its timer threads included)
   and for the watch thread alone. The watch thread sleeps in the system until something
   changes, so its share should be 0 and the process's should not grow with the watches. */
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/files/folders/folderwatcher_internal.h"
#include "platform/watch_os.h"
#include "bench/support/bench_target.h"
#include "zol_filewatcher.h"
#include "zol_path.h"

namespace {

double process_cpu_ms()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const struct timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct WatchedFolders {
    std::string root;
    std::vector<t_object *> watchers;
    explicit WatchedFolders(int count)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-watch-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int i = 0; i < count; i++) {
            std::string name = root + "/folder " + std::to_string(i);
            std::filesystem::create_directory(name);
            int16_t path = 0;
            char item[ZOL_PATH_MAX];
            if (path_frompathname(name.c_str(), &path, item) != 0) continue;
            t_object *watcher = filewatcher_new(nullptr, path, nullptr);
            if (watcher && filewatcher_start(watcher) == 0) watchers.push_back(watcher);
        }
        folderwatcher_flush();
    }
    ~WatchedFolders()
    {
        for (t_object *watcher : watchers) object_free(watcher);
        folderwatcher_flush();
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
};

void idle_second(benchmark::State &state)
{
    folderwatcher_flush();
    const int32_t others = folderwatcher_opencount();  // folders the path cache watches
    WatchedFolders folders(static_cast<int>(state.range(0)));
    double used = 0.0;
    double watching = 0.0;
    for (auto _ : state) {
        const double before = process_cpu_ms();
        const double thread_before = watch_os_cpu_ms();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        used += process_cpu_ms() - before;
        watching += watch_os_cpu_ms() - thread_before;
    }
    const auto seconds = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_idle_s"] = benchmark::Counter(used / seconds);  // whole process
    state.counters["watch_thread_ms_per_idle_s"] = benchmark::Counter(watching / seconds);
    state.counters["open_watches"] = folderwatcher_opencount() - others;
}
ZOL_BENCH_TARGET(idle_second, "watch thread 0 % CPU; process CPU not growing with the watches");
BENCHMARK(idle_second)->Arg(0)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
