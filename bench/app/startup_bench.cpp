// SPDX-License-Identifier: GPL-3.0-or-later
/* Headless start-up: the whole life of a `zolrt --headless` process with no document (program
   load, both start-up stages, the main-loop object, the first idle check that ends the run, the
   quit sequence). Start-up to the main loop is a part of it, so this is its upper bound. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

void BM_HeadlessRunToQuit(benchmark::State &state)
{
    char program[] = ZOLRT_PATH;
    char headless[] = "--headless";
    char *argv[] = {program, headless, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program, &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("zolrt could not be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zolrt failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
ZOL_BENCH_TARGET(BM_HeadlessRunToQuit, "< 40 ms on an idle machine (floor: BM_SpawnTrueFloor)");
BENCHMARK(BM_HeadlessRunToQuit)->Unit(benchmark::kMillisecond)->UseRealTime();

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

}  // namespace
