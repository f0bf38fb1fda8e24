// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's "membench": times allocating and freeing blocks of the kernel allocator in
   four size ranges, once on the calling thread and once from a clock of the receiver's
   scheduler, so the two threads can be compared. Everything goes to the debugger output. Each
   clock is handed to the pass it runs, which frees it, so a second "membench" before the first
   clock's pass never frees a clock that is running on the scheduler's thread. Main thread, and
   the scheduler's. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include <atomic>

#include "app/shell/receiver/membench_internal.h"

#include "kernel/data/algorithms/random_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr int32_t default_steps = 10240;
std::atomic<int32_t> step_count {default_steps};  // a lone value, set between runs: relaxed
// A factor to multiply by, not a divisor: 2097152 bytes times this is 2.0 MB.
constexpr double bytes_per_megabyte = 1.0 / 1048576.0;

// One allocate-and-free step: the size asked for and the two times in milliseconds.
struct Sample {
    int32_t size;
    double allocation_ms;
    double release_ms;
};

// Sizes are drawn as random % modulus + offset, so for a random number of zero or more they run
// from offset to offset + modulus - 1.
struct Phase {
    int32_t modulus;
    int32_t offset;
};

// The ranges are 0 to 32750, 32752 to 65502, 1048576 to 2097151 and 20971521 to 22020096 bytes.
// The order counts: report_phase words index 0 as the small sizes, and bench_pass loops over
// exactly four entries.
const Phase phases[] = {{32751, 0}, {32751, 32752}, {1048576, 1048576}, {1048576, 20971521}};

// What the clock's pass gets: its own clock, set before the clock is.
struct ClockPass {
    t_clock *clock;
};

// Reduces one phase's samples to maxima and averages and prints them. It divides by steps, which
// must be above zero; membench_setsteps keeps it so.
void report_phase(int phase, const Sample *samples, int32_t steps, const char *thread,
                  const char *inpoll)
{
    double max_alloc = 0.0, max_release = 0.0, sum_alloc = 0.0, sum_release = 0.0;
    double sum_size = 0.0;
    int32_t max_alloc_size = 0, max_release_size = 0;
    for (int32_t i = 0; i < steps; ++i) {
        const Sample &s = samples[i];
        // The strict comparison keeps the first of equal maxima, and the size stays 0 when no step
        // took measurable time.
        if (s.allocation_ms > max_alloc) {
            max_alloc = s.allocation_ms;
            max_alloc_size = s.size;
        }
        if (s.release_ms > max_release) {
            max_release = s.release_ms;
            max_release_size = s.size;
        }
        sum_alloc += s.allocation_ms;
        sum_release += s.release_ms;
        sum_size += s.size;
    }
    const double average_size = sum_size / steps;
    const char *mode = "SYSMEM_ONLY_MALLOC_POOL enabled";
    // The first phase prints its average size in whole bytes, the larger ones in megabytes.
    if (phase == 0) {
        cpost("in %s thread%s; %s; size < SYSMEM_MAX_GETBYTES\n \t\t  max alloc time: %.3f ms "
              "for %ld bytes; avg alloc time: %.3f ms (%lu bytes)\n \t\t  max delloc time: "
              "%.3f ms for %ld bytes; avg dealloc time: %.3f ms\n",
              thread, inpoll, mode, max_alloc, static_cast<long>(max_alloc_size),
              sum_alloc / steps, static_cast<unsigned long>(average_size), max_release,
              static_cast<long>(max_release_size), sum_release / steps);
        return;
    }
    cpost("in %s thread%s; %s; size > SYSMEM_MAX_GETBYTES\n \t\t  max alloc time: %.3f ms "
          "for %ld bytes; avg alloc time: %.3f ms (%.4f MB)\n \t\t  max delloc time: "
          "%.3f ms for %ld bytes; avg dealloc time: %.3f ms\n",
          thread, inpoll, mode, max_alloc, static_cast<long>(max_alloc_size), sum_alloc / steps,
          average_size * bytes_per_megabyte, max_release, static_cast<long>(max_release_size),
          sum_release / steps);
}

void run_phase(const Phase &phase, Sample *samples, int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t size = random_next() % phase.modulus + phase.offset;
        // Three clock readings bound two intervals: the middle one ends the allocation and starts
        // the release, so nothing else is timed between them.
        const double start = systimer_hirestime();
        // A drawn size of 0 asks for no block; its sample is still recorded and counts in the
        // averages.
        char *block = size > 0 ? sysmem_newptr(size) : nullptr;
        const double allocated = systimer_hirestime();
        sysmem_freeptr(block);
        const double released = systimer_hirestime();
        samples[i] = {size, allocated - start, released - allocated};
    }
}

// Runs all four phases on whichever thread calls it, and names that thread in each line it prints.
void bench_pass()
{
    const bool main_thread = systhread_ismainthread() != 0;
    const char *thread = main_thread ? "main" : systhread_istimerthread() ? "timer" : "unknown";
    const char *inpoll = main_thread && sched_isinpoll() ? " (isinpoll)" : "";
    // Read once, so the buffer and every loop of this pass agree on the count even if
    // membench_setsteps changes it meanwhile.
    const int32_t count = step_count.load(std::memory_order_relaxed);
    // Allocated before any timing starts and reused by each phase, so the bookkeeping stays out of
    // the measurements.
    auto *samples = reinterpret_cast<Sample *>(sysmem_newptr(sizeof(Sample) * static_cast<size_t>(count)));
    if (!samples) return;
    cpost("entering getbytes iteration in %s thread%s\n", thread, inpoll);
    for (int phase = 0; phase < 4; ++phase) {
        if (phase > 0) cpost("entering %d. > getbytes iteration in %s thread%s\n", phase, thread,
                             inpoll);
        run_phase(phases[phase], samples, count);
        report_phase(phase, samples, count, thread, inpoll);
    }
    sysmem_freeptr(samples);
}

// The end of the clock's life: the clock is freed before the pass, because the pass holds the only
// pointer to it.
void bench_from_clock(ClockPass *pass)
{
    bench_pass();
    object_free(pass->clock);
    sysmem_freeptr(pass);
}

void receiver_membench(t_object *x) noexcept
{
    // Seeded before the clock is set, so the seeding comes ahead of the size draws of both passes
    // started here.
    random_seed_tickcount();
    cpost("%s", sched_getoverdrive() ? "membench: overdrive is on\n"
                                     : "membench: overdrive is off\n");
    if (auto *pass = reinterpret_cast<ClockPass *>(sysmem_newptr(sizeof(ClockPass)))) {
        pass->clock = clock_new_withscheduler(pass, reinterpret_cast<method>(bench_from_clock),
                                              scheduler_fromobject(x));
        if (pass->clock) {
            clock_fdelay(pass->clock, 0.0);
        } else {
            // Without a clock bench_from_clock will never run, so the pass is freed here; the
            // direct pass below still takes place.
            sysmem_freeptr(pass);
        }
    }
    bench_pass();
}

const receiver_handler membench_handlers[] = {
    {"membench", as_method(receiver_membench)},
};

}  // namespace

// Returns the previous count, so a caller can put it back. Zero or a negative count selects the
// default: membench_setsteps(0) stores 10240.
int32_t membench_setsteps(int32_t count) noexcept
{
    return step_count.exchange(count > 0 ? count : default_steps, std::memory_order_relaxed);
}

method receiver_membench_handler(const char *name) noexcept
{
    return receiver_handler_find(membench_handlers, name);
}
