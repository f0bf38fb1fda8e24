// SPDX-License-Identifier: GPL-3.0-or-later
/* The system timer and its time. The timer's time is the monotonic clock minus a base taken at
   the first reading (or a source a test installs, so that estimates between ticks follow a
   chosen time). The timer itself is one thread sleeping to absolute deadlines on a grid one
   interval apart, so late wake-ups do not add up; at each deadline it computes the tick time
   and, with overdrive on, runs the global scheduler's tick on its own thread, or with overdrive
   off asks the main-thread pump for a tick when the first clock is due or MIDI input waits.
   Between due clocks it does not wake every period: it sleeps to the grid deadline of the first
   clock of the global list (at most longest_sleep_ms), and whoever sets a clock sooner than that
   or queues input wakes it early (systimer_clockset, systimer_inputqueued); after asking the
   pump for a tick, while input waits, or when the list is busy, it looks again one period on.
   It only tries the clock list's lock. A generation, raised at every stop, tells a callback of
   an older thread from the current one and ends that thread. Arming and stopping are
   serialised by one control lock, never held while waiting for the thread; a stop from the
   timer thread itself (a tick that ends it) lets the thread run out on its own instead of
   waiting for it. */
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <pthread.h>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/sysmidi_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/thread_os.h"

namespace {

constexpr double least_interval_ms = 1.0;
constexpr double realign_tolerance_ms = 1.0;
constexpr double longest_catch_up_ms = 100.0;  // deadlines further behind restart from now
constexpr int32_t timer_priority = 5;          // real-time, below audio threads
// Sleeps end at least this often, whatever is pending: a wake that was missed costs no more.
constexpr double longest_sleep_ms = 500.0;
constexpr double never = std::numeric_limits<double>::infinity();

// acquire: installed before it is used
std::atomic<double (*)(void)> systimer_time_source{nullptr};
std::atomic<double> time_base{0.0};        // ms of raw time; 0: not yet taken. Lone value: relaxed
std::atomic<double> interval{0.0};         // ms; lone values, relaxed
std::atomic<double> armed_interval{0.0};   // ms the running thread waits; 0: none
std::atomic<double> tick_time{0.0};
std::atomic<double> tick_offset{0.0};      // tick time = tick offset + the timer's time
std::atomic<uint32_t> generation{0};       // release at stop, acquire on the timer thread
std::atomic<int32_t> started{0};
std::atomic<bool> clocks_seen{false};      // the timer thread's last look found a clock; relaxed

// Raised by every early wake: the thread sleeps while it stays as it was read. Atomic access.
uint32_t wake_word = 0;
std::atomic<uint64_t> wakes{0};        // returns from the thread's sleep; counters: relaxed
std::atomic<uint64_t> early_wakes{0};  // those before their deadline

// The running thread, under control_lock.
std::mutex control_lock;
pthread_t timer_thread;
bool timer_running = false;

double period_ms()
{
    double armed = std::trunc(armed_interval.load(std::memory_order_relaxed));
    return armed < least_interval_ms ? least_interval_ms : armed;
}

bool current(uint32_t own_generation)
{
    return generation.load(std::memory_order_acquire) == own_generation;
}

// The first clock's key of the global list, or -1 when none is pending or the list is busy
// (*busy then set).
double try_nexttime(bool *busy = nullptr)
{
    t_scheduler *global = scheduler_root(scheduler_global());
    if (!global) return -1.0;
    std::unique_lock list_lock(global->list_lock, std::try_to_lock);
    if (!list_lock.owns_lock()) {
        if (busy) *busy = true;
        return -1.0;
    }
    scheduler_settle(global);
    return global->clocks.first ? global->clocks.first->key : -1.0;
}

// One period's work; true when it asked the pump for a tick.
bool run_period(uint32_t own_generation)
{
    bool midi_waiting = sysmidi_hasinput() != 0;
    if (!current(own_generation)) return false;
    double time = tick_offset.load(std::memory_order_relaxed) + systimer_gettime();
    tick_time.store(time, std::memory_order_relaxed);
    bool asked = false;
    bool busy = false;
    double next = -1.0;
    if (sched_getoverdrive()) {
        sched_tick(0, &time);
        next = try_nexttime(&busy);
    } else {
        next = try_nexttime(&busy);
        if (midi_waiting || (next >= 0.0 && next - time <= 0.0)) {
            sched_wake(SCHED_WAKE_SCHEDULER);
            asked = true;
        }
    }
    // The list's last clock went (stopped, or fired and not set again): the main thread hears it
    // once, so a headless run sees it has nothing left without polling for it.
    if (!busy) {
        const bool pending = next >= 0.0;
        if (!pending && clocks_seen.exchange(false, std::memory_order_relaxed))
            sched_wake(SCHED_WAKE_QUEUE);
        else if (pending) clocks_seen.store(true, std::memory_order_relaxed);
    }
    double wanted = interval.load(std::memory_order_relaxed);
    if (wanted != armed_interval.load(std::memory_order_relaxed)) {
        armed_interval.store(wanted, std::memory_order_relaxed);  // the next wait uses it
    }
    return asked;
}

// The deadline of the next wake, on the grid of periods after grid, and the latest key a clock
// may be set for and still be served by it (sets *bound). One period on when a tick the pump
// runs may set clocks still, when input waits, when the list is busy or a test's time source
// makes the list's times no measure of the clock's; else the period in which the first clock
// falls, or the longest sleep.
double next_deadline(double grid, bool asked, double *bound)
{
    const double period = period_ms();
    const double now = systimer_hirestime();
    const double now_tick = tick_offset.load(std::memory_order_relaxed) + systimer_gettime();
    double deadline = grid + period;
    bool busy = false;
    double next =
        asked || sysmidi_hasinput() || systimer_time_source.load(std::memory_order_relaxed)
            ? now_tick
            : try_nexttime(&busy);
    if (!busy) {
        double until = next < 0.0 ? longest_sleep_ms : std::fmin(next - now_tick, longest_sleep_ms);
        double periods = std::ceil((now + until - grid) / period);
        if (periods > 1.0) deadline = grid + periods * period;
    }
    *bound = now_tick + (deadline - now) - period;
    return deadline;
}

void *timer_main(void *argument)
{
    uint32_t own_generation = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
    // Wake-ups come late under load unless the thread is real-time; without the privilege
    // it runs as an ordinary thread.
    os_thread_setrealtime(timer_priority);
    std::atomic_ref<uint32_t> word(wake_word);
    double grid = systimer_hirestime();  // the deadline the last period ran at
    bool asked = false;
    while (current(own_generation)) {
        // Any clock set from here until the sleep's bound is published may have been missed by
        // the look at the list: it wakes the sleep (the word moves on from what is read here).
        systimer_wakebound.store(never, std::memory_order_seq_cst);
        uint32_t seen = word.load(std::memory_order_seq_cst);
        double bound = 0.0;
        double deadline = next_deadline(grid, asked, &bound);
        systimer_wakebound.store(bound, std::memory_order_seq_cst);
        os_word_waituntil(&wake_word, seen, deadline);
        systimer_wakebound.store(-never, std::memory_order_seq_cst);
        wakes.fetch_add(1, std::memory_order_relaxed);
        if (!current(own_generation)) break;
        double now = systimer_hirestime();
        if (now < deadline) {  // woken early: the deadline is chosen again from the same grid
            early_wakes.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        grid = deadline;
        asked = run_period(own_generation);
        if (grid < now - longest_catch_up_ms) grid = now;
    }
    return nullptr;
}

void wake_early()
{
    std::atomic_ref<uint32_t>(wake_word).fetch_add(1, std::memory_order_seq_cst);
    os_word_wakeall(&wake_word);
}

void notify_startiovector(void)
{
    systimer_realign(realign_tolerance_ms);
}

}  // namespace

double systimer_hirestime(void) noexcept
{
    return os_monotonic_ms();
}

void systimer_sleepuntil(double deadline_ms) noexcept
{
    os_thread_sleepuntil(deadline_ms);
}

double systimer_gettime(void) noexcept
{
    double (*source)(void) = systimer_time_source.load(std::memory_order_acquire);
    if (source) return source();
    double raw = systimer_hirestime();
    double base = time_base.load(std::memory_order_relaxed);
    if (base == 0.0 && time_base.compare_exchange_strong(base, raw, std::memory_order_relaxed)) {
        base = raw;
    }
    return raw - base;
}

void systimer_settimesource(double (*now_ms)(void)) noexcept
{
    systimer_time_source.store(now_ms, std::memory_order_release);
}

void systimer_settime(double time) noexcept
{
    tick_time.store(time, std::memory_order_relaxed);
    time_base.store(systimer_hirestime() - time, std::memory_order_relaxed);
    wake_early();  // the times the sleep was chosen by have moved
}

void systimer_realign(double tolerance) noexcept
{
    double takeover_time = sched_gettakeovertime();
    if (std::fabs(systimer_gettime() - takeover_time) > tolerance) {
        systimer_settime(takeover_time);
    }
}

double systimer_getticktime(void) noexcept
{
    return tick_time.load(std::memory_order_relaxed);
}

void systimer_setinterval(double milliseconds) noexcept
{
    interval.store(milliseconds > least_interval_ms ? milliseconds : least_interval_ms,
                   std::memory_order_relaxed);
    wake_early();  // the grid changes at the next deadline
}

double systimer_getinterval(void) noexcept
{
    return interval.load(std::memory_order_relaxed);
}

void systimer_callback(uint32_t own_generation) noexcept
{
    run_period(own_generation);
}

std::atomic<double> systimer_wakebound{-never};

void systimer_wakeearly(void) noexcept
{
    wake_early();
}

void systimer_inputqueued(void) noexcept
{
    // Asleep past the next period (awake, the bound is below any time).
    double soon = tick_time.load(std::memory_order_relaxed) + period_ms();
    std::atomic_thread_fence(std::memory_order_seq_cst);  // the input's store before this load
    if (systimer_wakebound.load(std::memory_order_seq_cst) > soon) wake_early();
}

uint64_t systimer_wakes(void) noexcept
{
    return wakes.load(std::memory_order_relaxed);
}

uint64_t systimer_earlywakes(void) noexcept
{
    return early_wakes.load(std::memory_order_relaxed);
}

double systimer_sleepahead(void) noexcept
{
    double bound = systimer_wakebound.load(std::memory_order_seq_cst);
    return bound - (tick_offset.load(std::memory_order_relaxed) + systimer_gettime());
}

void systimer_arm(void) noexcept
{
    std::scoped_lock guard(control_lock);
    if (timer_running) return;
    if (interval.load(std::memory_order_relaxed) == 0.0) systimer_setinterval(least_interval_ms);
    armed_interval.store(interval.load(std::memory_order_relaxed), std::memory_order_relaxed);
    tick_offset.store(tick_time.load(std::memory_order_relaxed) - systimer_gettime(),
                      std::memory_order_relaxed);
    uint32_t own = generation.load(std::memory_order_relaxed);
    void *argument = reinterpret_cast<void *>(static_cast<uintptr_t>(own));
    if (os_thread_start(&timer_thread, timer_main, argument, 0) != 0) {
        armed_interval.store(0.0, std::memory_order_relaxed);
        return;
    }
    timer_running = true;
}

void systimer_start(void) noexcept
{
    if (started.load(std::memory_order_relaxed)) return;
    gensym("systimer_notifystartiovector")->s_thing =
        reinterpret_cast<t_object *>(as_method(notify_startiovector));
    systimer_arm();
    started.store(1, std::memory_order_relaxed);
}

void systimer_stop(void) noexcept
{
    started.store(0, std::memory_order_relaxed);
    pthread_t ending;
    {
        std::scoped_lock guard(control_lock);
        if (!timer_running) return;
        generation.fetch_add(1, std::memory_order_release);  // the thread ends at its next wake
        ending = timer_thread;
        timer_running = false;
        armed_interval.store(0.0, std::memory_order_relaxed);
    }
    wake_early();  // a long sleep ends now, not at its deadline
    // Waited for outside the lock: its last tick may still arm or ask about the timer.
    if (os_thread_iscurrent(ending)) os_thread_detach(ending);
    else os_thread_join(ending, nullptr);
}

int32_t systimer_isarmed(void) noexcept
{
    std::scoped_lock guard(control_lock);
    return timer_running ? 1 : 0;
}

uint32_t systimer_generation(void) noexcept
{
    return generation.load(std::memory_order_acquire);
}
