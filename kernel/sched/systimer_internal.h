// SPDX-License-Identifier: GPL-3.0-or-later
/* The system timer inside the kernel: a thread that computes the scheduler's tick time on a grid
   of one interval and either runs the scheduler tick itself (overdrive on) or asks the
   main-thread pump for one when a clock is due or MIDI input waits; between due clocks it
   sleeps, and a clock set sooner or input queued wakes it early. Arming, starting and
   stopping may come from any thread (the main thread at start and quit, an audio engine's around
   a takeover); the timer thread takes no lock the main thread may hold for long and allocates
   nothing of its own. */
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_systimer.h"

/* The latest key (ms, the global list's time) a clock may be set for and still be served by the
   timer thread's present sleep: -infinity while it is awake (it looks at the list before it
   sleeps again), +infinity while it looks. Seen inside the library only. */
extern __attribute__((visibility("hidden"))) std::atomic<double> systimer_wakebound;

ZOL_EXTERN_C_BEGIN

/* Sets the tick time and moves the time base so that systimer_gettime reads time now. */
ZOL_INTERNAL void systimer_settime(double time) ZOL_NOEXCEPT;
/* When the timer's time and the takeover time differ by more than tolerance (ms) either way,
   systimer_settime to the takeover time. */
ZOL_INTERNAL void systimer_realign(double tolerance) ZOL_NOEXCEPT;
/* The tick time (ms) the last callback computed and passed to the scheduler tick. */
ZOL_INTERNAL double systimer_getticktime(void) ZOL_NOEXCEPT;
/* The interval in ms, never less than 1; it takes effect at the next callback. */
ZOL_INTERNAL void systimer_setinterval(double milliseconds) ZOL_NOEXCEPT;
ZOL_INTERNAL double systimer_getinterval(void) ZOL_NOEXCEPT;
/* Starts the timer thread unless it runs (interval 1 ms when none was set); the tick time
   continues from its last value. */
ZOL_INTERNAL void systimer_arm(void) ZOL_NOEXCEPT;
/* Once until the next stop: binds "systimer_notifystartiovector" (realigns with 1 ms, for the
   audio engine at each input/output vector), arms the timer and marks it started. */
ZOL_INTERNAL void systimer_start(void) ZOL_NOEXCEPT;
/* Ends the timer thread and waits for it, so no callback runs after the return, and clears the
   started mark; called on the timer thread itself, the thread ends after the current period
   instead. Nothing when no timer runs. */
ZOL_INTERNAL void systimer_stop(void) ZOL_NOEXCEPT;
/* The current generation, raised at every stop. */
ZOL_INTERNAL uint32_t systimer_generation(void) ZOL_NOEXCEPT;
/* Nonzero while the timer thread exists. */
ZOL_INTERNAL int32_t systimer_isarmed(void) ZOL_NOEXCEPT;
/* One period's work, on the timer thread; a generation other than the current one (a callback
   from before a stop) does nothing. */
ZOL_INTERNAL void systimer_callback(uint32_t generation) ZOL_NOEXCEPT;
/* Ends the timer thread's present sleep at once. Any thread. */
ZOL_INTERNAL void systimer_wakeearly(void) ZOL_NOEXCEPT;
/* Input was queued for the timer's next period (MIDI): wakes the timer thread when it sleeps
   past that period. Any thread. */
ZOL_INTERNAL void systimer_inputqueued(void) ZOL_NOEXCEPT;
/* Returns of the timer thread from its sleep since the process began, and those of them that
   came before their deadline (woken early). */
ZOL_INTERNAL uint64_t systimer_wakes(void) ZOL_NOEXCEPT;
ZOL_INTERNAL uint64_t systimer_earlywakes(void) ZOL_NOEXCEPT;
/* How many ms of the timer's time, from now, the timer thread's present sleep still serves:
   -infinity while it is awake, +infinity while it looks at the list. */
ZOL_INTERNAL double systimer_sleepahead(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* A clock of the global list was set for key: wakes the timer thread when its sleep would pass
   key's period. Called after the clock is linked, under the list lock or after it; a load and a
   compare when nothing is to be done. */
inline void systimer_clockset(double key) noexcept
{
    if (key <= systimer_wakebound.load(std::memory_order_seq_cst)) [[unlikely]]
        systimer_wakeearly();
}
