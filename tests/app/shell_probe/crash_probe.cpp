// SPDX-License-Identifier: GPL-3.0-or-later
/* A child for the crash handler tests: installs the handler as zolrt does, then crashes as
   its argument says: "segv" (one thread), "thread" (a thread other than the first, alone),
   "threads" (two threads at once), "abort", or
   "wait <file>" (writes "<file>.ready.<pid>", waits for the file to exist, then faults, so two
   processes crash together).
   "inside-segv" and "inside-abort" crash that way and then fault again inside the handler,
   while it writes the backtrace: the probe's own backtrace_symbols_fd takes the place of the C
   library's for the handler and faults instead. */
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/shell/system/crashhandler_internal.h"

namespace {

[[maybe_unused]] const int installed = (crash_install(), 0);

volatile int *volatile nowhere = nullptr;

// A real write through a null pointer; the sanitizers are kept from reporting it first.
[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void fault()
{
    *nowhere = 1;
    std::abort();
}

using backtrace_writer = void (*)(void *const *, int, int);
backtrace_writer real_backtrace_symbols_fd = nullptr;
bool fault_in_handler = false;

}  // namespace

extern "C" void backtrace_symbols_fd(void *const *frames, int depth, int fd)
{
    if (fault_in_handler || !real_backtrace_symbols_fd) fault();
    real_backtrace_symbols_fd(frames, depth, fd);
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "segv";
    real_backtrace_symbols_fd =
        reinterpret_cast<backtrace_writer>(dlsym(RTLD_NEXT, "backtrace_symbols_fd"));
    if (std::strncmp(mode, "inside-", 7) == 0) {
        fault_in_handler = true;
        mode += 7;
    }
    if (std::strcmp(mode, "threads") == 0) {
        pthread_barrier_t together;
        pthread_barrier_init(&together, nullptr, 2);
        std::thread other([&together] {
            pthread_barrier_wait(&together);
            fault();
        });
        pthread_barrier_wait(&together);
        fault();
    }
    if (std::strcmp(mode, "thread") == 0) {
        std::thread other(fault);
        other.join();
    }
    if (std::strcmp(mode, "abort") == 0) std::abort();
    if (std::strcmp(mode, "wait") == 0 && argc > 2) {
        // Says it is waiting, so the test starts both crashes only once both are ready.
        std::string ready = std::string(argv[2]) + ".ready." + std::to_string(getpid());
        std::FILE *mark = std::fopen(ready.c_str(), "w");
        if (mark) std::fclose(mark);
        while (!std::filesystem::exists(argv[2])) std::this_thread::yield();
    }
    fault();
}
