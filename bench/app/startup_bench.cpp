// SPDX-License-Identifier: GPL-3.0-or-later
/* Headless start-up: the whole life of a `zolrt --headless` process with no document (program
   load, both start-up stages, the main-loop object, the first idle check that ends the run, the
   quit sequence), without and with the desktop program's interfaces folder. Start-up to the
   main loop is a part of it, so this is its upper bound. And a
   headless run left idle on a patch whose only clock fires once a second: how often all its
   threads together wake. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

/* Runs program --headless to its exit, once an iteration; "cpu_ms" is the processor time of a
   run (user and system, all threads), the mean over the iterations. */
void headless_run_to_quit(benchmark::State &state, const char *path)
{
    std::string program = path;
    char headless[] = "--headless";
    char *argv[] = {program.data(), headless, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double cpu_seconds = 0.0;
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("zolrt could not be started");
            break;
        }
        int status = 0;
        struct rusage use {};
        wait4(child, &status, 0, &use);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zolrt failed");
            break;
        }
        cpu_seconds += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                       static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
    }
    posix_spawn_file_actions_destroy(&quiet);
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = cpu_seconds * 1e3 / static_cast<double>(state.iterations());
}

// The program of the build's bin folder, which has no interfaces folder beside it.
void BM_HeadlessRunToQuit(benchmark::State &state)
{
    headless_run_to_quit(state, ZOLRT_PATH);
}
ZOL_BENCH_TARGET(BM_HeadlessRunToQuit,
                 "< 20 ms, cpu_ms < 15 on an idle machine (floor: BM_SpawnTrueFloor)");
BENCHMARK(BM_HeadlessRunToQuit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The desktop program as it ships: its interfaces folder (menus, commands, themes) is read too.
void BM_HeadlessRunToQuitWithInterfaces(benchmark::State &state)
{
    headless_run_to_quit(state, ZOL_PROGRAM_PATH);
}
ZOL_BENCH_TARGET(BM_HeadlessRunToQuitWithInterfaces, "< 30 ms on an idle machine");
BENCHMARK(BM_HeadlessRunToQuitWithInterfaces)->Unit(benchmark::kMillisecond)->UseRealTime();

/* The machine's floor for the one above: starting and waiting for a program that does
   nothing. On a loaded machine this alone can take a good part of the target. */
void BM_SpawnTrueFloor(benchmark::State &state)
{
    char program[] = "/bin/true";
    char *argv[] = {program, nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("/bin/true could not be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
}
ZOL_BENCH_TARGET(BM_SpawnTrueFloor, "machine floor of BM_HeadlessRunToQuit");
BENCHMARK(BM_SpawnTrueFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Voluntary context switches of each thread of a process, by thread id.
std::map<std::string, long long> voluntary_switches(pid_t process)
{
    std::map<std::string, long long> switches;
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR *folder = opendir(tasks.c_str());
    if (!folder) return switches;
    while (dirent *entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches[entry->d_name] = std::stoll(line.substr(line.find(':') + 1));
        }
    }
    closedir(folder);
    return switches;
}

long long switches_between(const std::map<std::string, long long> &before,
                           const std::map<std::string, long long> &after)
{
    long long total = 0;
    for (const auto &[thread, count] : after) {
        auto was = before.find(thread);
        total += count - (was == before.end() ? 0 : was->second);
    }
    return total;
}

void BM_HeadlessIdleWakes(benchmark::State &state)
{
    // A folder of its own: the patch's folder is watched, and a busy /tmp would wake it.
    char folder[] = "/tmp/zol_idle_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/idle.zolpat";
    std::vector<char> patch(path.begin(), path.end());
    patch.push_back('\0');
    const int fd = open(patch.data(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string text = R"({"patcher": {"fileversion": 1, "rect": [0, 0, 300, 200],
        "boxes": [
            {"box": {"id": "obj-1", "zolclass": "newobj", "text": "loadbang",
                     "patching_rect": [20, 20, 60, 22]}},
            {"box": {"id": "obj-2", "zolclass": "newobj", "text": "metro 1000",
                     "patching_rect": [20, 60, 70, 22]}}],
        "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}})";
    (void)!write(fd, text.data(), text.size());
    close(fd);
    char program[] = ZOLRT_PATH;
    char headless[] = "--headless";
    char *argv[] = {program, headless, patch.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double per_second = 0.0;
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program, &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("zolrt could not be started");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up's own work is done
        const auto before = voluntary_switches(child);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const auto after = voluntary_switches(child);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        if (before.empty() || after.empty()) {
            state.SkipWithError("zolrt ended early");
            break;
        }
        per_second = static_cast<double>(switches_between(before, after)) / seconds;
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::remove(patch.data());
    rmdir(folder);
    state.counters["wakes_per_second"] = per_second;
}
ZOL_BENCH_TARGET(BM_HeadlessIdleWakes, "wakes_per_second < 20, all threads together");
BENCHMARK(BM_HeadlessIdleWakes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
