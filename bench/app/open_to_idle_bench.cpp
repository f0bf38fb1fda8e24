// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher file opened by a fresh desktop program, as a user sees it: `zolrt FILE` started
   on the display the bench runs on (Xvfb), timed from the process's start until its window is
   mapped, drawn and the process idle. The program is watched from outside only, so nothing in
   it knows it is measured: the X server's damage reports tell when anything is drawn on the
   screen, and the threads' run times in /proc tell when the process works. The work ended at
   the later of the last drawing and the last busy moment (a fifth of a core or more over 10
   ms) before a quiet spell of 300 ms; the toolkit's idle timers never reach a busy moment. */
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/bench_turns.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double quiet_ms = 300.0;      // no drawing and no busy window for this long is idle
constexpr double window_ms = 10.0;      // a window of this length ...
constexpr double busy_cpu_ms = 2.0;     // ... is busy with this much processor time in it
constexpr double give_up_ms = 20000.0;  // a hang guard, not a figure

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of every thread of the process so far, in ms (the scheduler's own count).
double run_time_ms(pid_t process)
{
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR *folder = opendir(tasks.c_str());
    if (!folder) return -1.0;
    double total = 0.0;
    while (dirent *entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0.0;
        if (stat >> nanoseconds) total += nanoseconds * 1e-6;
    }
    closedir(folder);
    return total;
}

struct Sample {
    double at_ms;   // since the start
    double cpu_ms;  // the process's processor time then
};

struct Opening {
    double mapped_ms = -1.0;  // the first window of the process shown
    double idle_ms = -1.0;    // drawn and idle
    double cpu_ms = 0.0;      // processor time up to the last busy moment
    bool drawn = false;
};

/* Watches one run of the program until it is idle. Damage on the root window reports drawing
   in every window on the screen; the bench's display has no other client drawing. */
class Watch {
public:
    explicit Watch(Display *display) : display(display)
    {
        int error = 0;
        usable = XDamageQueryExtension(display, &damage_event, &error) != 0;
        if (!usable) return;
        root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        damage = XDamageCreate(display, root, XDamageReportRawRectangles);
        XSync(display, False);
        drain(nullptr, Clock::now());
    }
    ~Watch()
    {
        if (!usable) return;
        XDamageDestroy(display, damage);
        XSelectInput(display, root, NoEventMask);
        XSync(display, False);
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    bool usable = false;

    Opening follow(pid_t process, Clock::time_point start)
    {
        Opening opening;
        std::vector<Sample> samples;
        size_t window_from = 0;  // the latest sample at least a window before the newest
        double last_drawing_ms = -1.0;
        double last_busy_ms = 0.0;
        while (ms_since(start) < give_up_ms) {
            pollfd wait{ConnectionNumber(display), POLLIN, 0};
            poll(&wait, 1, 1);
            const double now = ms_since(start);
            if (drain(&opening, start)) last_drawing_ms = now;
            const double cpu = run_time_ms(process);
            if (cpu < 0) return opening;  // it ended
            samples.push_back({now, cpu});
            while (window_from + 1 < samples.size() &&
                   now - samples[window_from + 1].at_ms >= window_ms)
                ++window_from;
            const Sample &from = samples[window_from];
            if (now - from.at_ms >= window_ms && cpu - from.cpu_ms >= busy_cpu_ms) {
                last_busy_ms = now;
                opening.cpu_ms = cpu;
            }
            if (opening.mapped_ms < 0 || last_drawing_ms < opening.mapped_ms) continue;
            if (now - std::max(last_drawing_ms, last_busy_ms) < quiet_ms) continue;
            opening.drawn = true;
            opening.idle_ms = std::max(last_drawing_ms, last_busy_ms);
            return opening;
        }
        return opening;
    }

private:
    // Reads every event waiting; true when something was drawn.
    bool drain(Opening *opening, Clock::time_point start)
    {
        bool drawing = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage_event + XDamageNotify) drawing = true;
            if (event.type == MapNotify && opening && opening->mapped_ms < 0)
                opening->mapped_ms = ms_since(start);
        }
        return drawing;
    }

    Display *display;
    Window root = 0;
    Damage damage = 0;
    int damage_event = 0;
};

bool stop(pid_t process)
{
    kill(process, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process) return true;
        poll(nullptr, 0, 10);
    }
    kill(process, SIGKILL);
    int status = 0;
    return waitpid(process, &status, 0) == process;
}

/* Opens the file of N boxes and N cords with the program of the program folder, its settings
   in a folder of its own (made by the first, untimed run, as a user's are there already). */
void BM_FreshOpenDrawnAndIdle(benchmark::State &state)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    char home_template[] = "/tmp/zol_open_idle_XXXXXX";
    const char *home = mkdtemp(home_template);
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("ZOL_HOME=", 0) != 0) environment.emplace_back(*variable);
    }
    environment.push_back(std::string("ZOL_HOME=") + (home ? home : "/tmp"));
    std::vector<char *> envp;
    for (std::string &variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = ZOL_PROGRAM_PATH;
    std::string file = std::string(ZOL_BENCH_PATCHES) + "/load_flat_" + std::to_string(count) +
                       ".zolpat";
    char *argv[] = {program.data(), file.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    std::vector<double> idle;
    std::vector<double> mapped;
    std::vector<double> cpu;
    bool warm = false;
    for (auto _ : state) {
        Watch watch(display);
        if (!watch.usable) {
            state.SkipWithError("no damage extension");
            break;
        }
        Opening opening;
        do {  // the first run makes the settings folder and is not a figure
            const Clock::time_point start = Clock::now();
            pid_t child = 0;
            if (posix_spawn(&child, program.c_str(), &quiet, nullptr, argv, envp.data()) != 0)
                break;
            opening = watch.follow(child, start);
            stop(child);
        } while (!std::exchange(warm, true) && opening.drawn);
        if (!opening.drawn) {
            state.SkipWithError("no window drawn, or the program never went idle");
            break;
        }
        state.SetIterationTime(opening.idle_ms * 1e-3);
        idle.push_back(opening.idle_ms);
        mapped.push_back(opening.mapped_ms);
        cpu.push_back(opening.cpu_ms);
    }
    posix_spawn_file_actions_destroy(&quiet);
    XCloseDisplay(display);
    if (home) std::filesystem::remove_all(home);
    if (idle.empty()) return;
    state.counters["boxes"] = count;
    state.counters["idle_ms"] = bench_median(idle);
    state.counters["mapped_ms"] = bench_median(mapped);
    state.counters["cpu_ms"] = bench_median(cpu);
}
ZOL_BENCH_TARGET(BM_FreshOpenDrawnAndIdle,
                 "idle_ms (median) 5,000 boxes <= 250, 10,000 <= 400");
BENCHMARK(BM_FreshOpenDrawnAndIdle)->Arg(5000)->Arg(10000)->Iterations(5)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
