// SPDX-License-Identifier: GPL-3.0-or-later
/* Clock sources, printing and error delivery: one "setclock" tick firing 1,000 due clocks
   under 100 us; setting clocks at increasing times on a source costing the same per clock
   whatever the number already waiting (O(1)); "print" from a thread other than the main one
   at 100,000 lines/s or more, no post taking over 1 ms even while standard output is a pipe
   read slowly; an error delivered to 10 subscribers under 20 us. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "kernel/object/console/post_internal.h"
#include "patcher/objects/setclock_internal.h"
#include "bench/support/bench_target.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_setclock.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counter {
    t_object ob;
    t_atom_long count;
};

void count_call(Counter *x)
{
    ++x->count;
}

void *counter_error(Counter *x, t_symbol *, int32_t, t_atom *)
{
    ++x->count;
    return nullptr;
}

t_class *counter_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_clock_source_counter", nullptr, nullptr,
                                  sizeof(Counter), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(counter_error), "error", ZOL_ARG_GIMME,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *make_source(const char *name, const char *mode)
{
    t_atom args[2];
    atom_setsym(&args[0], gensym(name));
    atom_setsym(&args[1], gensym(mode));
    return static_cast<t_object *>(setclock_make(gensym("setclock"), 2, args));
}

struct Clocks {
    explicit Clocks(Counter *owner, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            all.push_back(clock_new_withscheduler(owner, reinterpret_cast<method>(count_call),
                                                  scheduler_fromobject(nullptr)));
    }
    ~Clocks()
    {
        for (t_clock *c : all) object_free(c);
    }
    std::vector<t_clock *> all;
};

void advance(t_object *source, double ms)
{
    t_atom a;
    atom_setfloat(&a, ms);
    typedmess(source, gensym("float"), 1, &a);
}

void BM_SetclockTickFiresThousandDueClocks(benchmark::State &state)
{
    constexpr size_t due = 1000;
    auto *counter = static_cast<Counter *>(object_alloc(counter_class()));
    t_object *source = make_source("bench_tick_source", "add");
    {
        Clocks clocks(counter, due);
        for (auto _ : state) {
            state.PauseTiming();
            for (size_t i = 0; i < due; ++i)
                setclock_fdelay(source, clocks.all[i], static_cast<double>(i % 100) + 1.0);
            state.ResumeTiming();
            advance(source, 100.0);  // one tick: all of them are due
        }
    }
    state.counters["fired"] = benchmark::Counter(static_cast<double>(counter->count),
                                                 benchmark::Counter::kAvgIterations);
    object_free(source);
    object_free(counter);
}
ZOL_BENCH_TARGET(BM_SetclockTickFiresThousandDueClocks, "< 100 us per tick, fired = 1000");
BENCHMARK(BM_SetclockTickFiresThousandDueClocks)->Unit(benchmark::kMicrosecond);

void BM_SetclockScheduleIncreasing(benchmark::State &state)
{
    const auto waiting = static_cast<size_t>(state.range(0));
    auto *counter = static_cast<Counter *>(object_alloc(counter_class()));
    t_object *source = make_source("bench_schedule_source", "pass");
    {
        Clocks clocks(counter, waiting);
        for (auto _ : state) {
            for (size_t i = 0; i < waiting; ++i)
                setclock_fdelay(source, clocks.all[i], static_cast<double>(i));
            state.PauseTiming();
            for (t_clock *c : clocks.all) clock_unset(c);
            state.ResumeTiming();
        }
    }
    state.counters["per_clock"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(waiting),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    object_free(source);
    object_free(counter);
}
ZOL_BENCH_TARGET(BM_SetclockScheduleIncreasing, "per_clock the same at every size (O(1))");
BENCHMARK(BM_SetclockScheduleIncreasing)->Arg(1000)->Arg(10000)->Arg(100000);

// Standard output goes to a pipe whose reader takes 4 KB a millisecond, far slower than the
// lines come; the posting thread must not notice.
class SlowPipe {
public:
    SlowPipe()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        int ends[2];
        if (pipe(ends) != 0) return;
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        reader = std::thread([this, in = ends[0]] {
            char buffer[4096];
            while (read(in, buffer, sizeof buffer) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            close(in);
        });
        console_setechostdout(1);
    }
    ~SlowPipe()
    {
        console_flushqueued();
        console_setechostdout(0);
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);  // the pipe's last writer goes: the reader ends
        close(saved);
        if (reader.joinable()) reader.join();
    }

private:
    int saved = -1;
    std::thread reader;
};

// What one post cost the posting thread: wall time, and whether it waited (gave up its CPU by
// itself: a lock, a full queue) or was preempted (the system ran something else).
struct PostCost {
    double wall_us;
    bool waited;
    bool preempted;
};

struct ThreadSwitches {
    long voluntary;
    long involuntary;
};

ThreadSwitches thread_switches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// Posts 20,000 lines through "print" from another thread into a slow pipe while the main thread
// writes, as its passes would; each post's cost goes to account, on the posting thread.
template <typename Account>
void print_from_another_thread(benchmark::State &state, bool count_switches, Account account)
{
    constexpr int lines = 20000;
    t_atom name;
    atom_setsym(&name, gensym("bench"));
    auto *x = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("print"), 1, &name));
    if (!x) {
        state.SkipWithError("no print class");
        return;
    }
    {
        SlowPipe pipe;
        for (auto _ : state) {
            std::atomic<bool> done{false};
            Clock::time_point start = Clock::now();
            std::thread poster([&] {
                t_atom n;
                for (int i = 0; i < lines; ++i) {
                    atom_setlong(&n, i);
                    ThreadSwitches before_switches = count_switches ? thread_switches()
                                                                    : ThreadSwitches{};
                    Clock::time_point before = Clock::now();
                    typedmess(x, gensym("int"), 1, &n);
                    double wall = std::chrono::duration<double, std::micro>(
                                      Clock::now() - before).count();
                    ThreadSwitches after_switches = count_switches ? thread_switches()
                                                                   : ThreadSwitches{};
                    account(PostCost{wall, after_switches.voluntary > before_switches.voluntary,
                                     after_switches.involuntary > before_switches.involuntary});
                }
                done.store(true, std::memory_order_release);
            });
            while (!done.load(std::memory_order_acquire)) console_flushqueued();
            poster.join();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            console_flushqueued();
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * lines, benchmark::Counter::kIsRate);
    object_free(x);
}

void BM_PrintFromAnotherThread(benchmark::State &state)
{
    double slowest = 0.0;
    print_from_another_thread(state, false, [&](const PostCost &cost) {
        slowest = std::max(slowest, cost.wall_us);  // written by the one poster at a time
    });
    state.counters["slowest_post_us"] = slowest;
}
ZOL_BENCH_TARGET(BM_PrintFromAnotherThread,
                 "lines_per_s >= 100000, slowest_post_us < 1000 (into a slow pipe; wall time, "
                 "so a post the system preempted counts its time slice)");
BENCHMARK(BM_PrintFromAnotherThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same posts, each checked by the posting thread's own switch counts: print must never make
// the poster wait, and a post the system left running must be quick.
void BM_PrintNeverMakesThePosterWait(benchmark::State &state)
{
    double waits = 0, preempted = 0, slowest_running = 0.0;
    print_from_another_thread(state, true, [&](const PostCost &cost) {
        if (cost.waited) ++waits;
        if (cost.preempted) ++preempted;
        if (!cost.waited && !cost.preempted)
            slowest_running = std::max(slowest_running, cost.wall_us);
    });
    state.counters["waits"] = waits;
    state.counters["preempted_posts"] = preempted;
    state.counters["slowest_unpreempted_post_us"] = slowest_running;
}
ZOL_BENCH_TARGET(BM_PrintNeverMakesThePosterWait,
                 "waits = 0, slowest_unpreempted_post_us < 1000 (into a slow pipe)");
BENCHMARK(BM_PrintNeverMakesThePosterWait)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ErrorToTenSubscribers(benchmark::State &state)
{
    std::vector<Counter *> subscribers;
    for (int i = 0; i < 10; ++i) {
        subscribers.push_back(static_cast<Counter *>(object_alloc(counter_class())));
        error_subscribe(&subscribers.back()->ob);
    }
    for (auto _ : state) error("bench error %d of %s", 42, "ten words in all here");
    t_atom_long heard = 0;
    for (Counter *c : subscribers) {
        heard += c->count;
        error_unsubscribe(&c->ob);
        object_free(c);
    }
    state.counters["deliveries"] = benchmark::Counter(static_cast<double>(heard),
                                                      benchmark::Counter::kAvgIterations);
}
ZOL_BENCH_TARGET(BM_ErrorToTenSubscribers, "< 20 us per error, deliveries = 10");
BENCHMARK(BM_ErrorToTenSubscribers)->Unit(benchmark::kMicrosecond);

}  // namespace
