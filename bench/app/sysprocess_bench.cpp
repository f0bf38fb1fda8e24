// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a process by its executable among 500 running ones: 500 children wait in "sleep"
   while sysprocess_getid looks up a file that none of them runs, so every process is looked
   at. The children are ended afterwards. */
#include <benchmark/benchmark.h>

#include <signal.h>
#include <vector>

#include "bench/support/bench_target.h"
#include "zol_sysprocess.h"

namespace {

constexpr int running_processes = 500;

void BM_GetIdAmong500Processes(benchmark::State &state)
{
    std::vector<int32_t> children;
    for (int i = 0; i < running_processes; ++i) {
        int32_t pid = sysprocess_launch("sleep", "600");
        if (pid) children.push_back(pid);
    }
    if (children.size() != running_processes) state.SkipWithError("children could not start");
    // No process stays in "true": the whole process list is walked.
    const char *idle = "/bin/true";
    for (auto _ : state) benchmark::DoNotOptimize(sysprocess_getid(idle));
    state.counters["processes"] = static_cast<double>(children.size());
    for (int32_t pid : children) kill(pid, SIGKILL);
}
ZOL_BENCH_TARGET(BM_GetIdAmong500Processes, "< 200 ms with 500 processes running");
BENCHMARK(BM_GetIdAmong500Processes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
