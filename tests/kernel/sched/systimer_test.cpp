// SPDX-License-Identifier: GPL-3.0-or-later
/* The system timer: its interval floor, the callback's choice between waking the main-thread
   pump and staying quiet (driven directly at chosen times), the running timer thread ticking
   the scheduler itself with overdrive on, the thread ending at quit, and the timer's time read
   off the high-resolution clock. */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/shell/startup.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/thread_os.h"
#include "support/clock_fixture.h"
#include "tests/kernel/sched/thread_gates.h"

namespace {
namespace systimer_test {

namespace {

using clock_fixture::Clock;
using clock_fixture::ClockTest;

TEST(Systimer, IntervalIsNeverBelowOneMillisecond)
{
    struct Case { double asked; double want; };
    const Case cases[] = {
        {0.5, 1.0}, {1.0, 1.0}, {5.0, 5.0}, {20.0, 20.0}, {0.0, 1.0}, {-3.0, 1.0}, {2.5, 2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked);
        systimer_setinterval(c.asked);
        EXPECT_EQ(c.want, systimer_getinterval());
    }
    systimer_setinterval(1.0);
}

TEST(Systimer, TimeIsTheHighResolutionTimeLessABase)
{
    systimer_settimesource(nullptr);
    double os_before = os_monotonic_ms();
    double before = systimer_hirestime();
    systimer_settime(5000.0);  // the base becomes a reading taken in between, less 5000
    double after = systimer_hirestime();
    double first = systimer_hirestime();
    double time = systimer_gettime();
    double last = systimer_hirestime();
    double os_after = os_monotonic_ms();
    constexpr double rounding = 1e-6;
    EXPECT_LE(os_before, before);
    EXPECT_LE(before, after);
    EXPECT_LE(first, last);
    EXPECT_LE(last, os_after);
    EXPECT_GE(time, 5000.0 + (first - after) - rounding);
    EXPECT_LE(time, 5000.0 + (last - before) + rounding);
}

// Each sleep ends at or after its deadline on the high-resolution clock; a deadline passed
// returns at once, even one far behind.
TEST(Systimer, SleepUntilEndsAtItsDeadlineOnTheHighResolutionClock)
{
    double deadline = systimer_hirestime();
    for (double period : {2.0, 0.5, 3.0}) {
        SCOPED_TRACE(period);
        deadline += period;
        systimer_sleepuntil(deadline);
        EXPECT_GE(systimer_hirestime(), deadline);
    }
    double before = systimer_hirestime();
    systimer_sleepuntil(before - 1e9);  // would sleep for ever if it slept at all
    systimer_sleepuntil(0.0);
    EXPECT_GE(systimer_hirestime(), before);
}

std::atomic<int32_t> wakes{0};  // counted on whichever thread calls the hook

void count_wake(void)
{
    wakes.fetch_add(1, std::memory_order_relaxed);
}

void ignore_clock(void *)
{
}

TEST_F(ClockTest, CallbackWakesThePumpOnlyWhenAClockIsDue)
{
    struct Case { const char *name; bool clock_set; double ahead; bool stale; int32_t want; };
    const Case cases[] = {
        {"no clock", false, 0.0, false, 0},
        {"clock due", true, -1.0, false, 1},
        {"clock 5 ms ahead", true, 5.0, false, 0},
        {"clock 0.5 ms ahead", true, 0.5, false, 0},
        {"due, older generation", true, -1.0, true, 0},
    };
    sched_setoverdrive(0);
    sched_setwakehook(SCHED_WAKE_SCHEDULER, count_wake);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scheduler_emptylist(scheduler_global());
        clock_fixture::fake_now += 100.0;
        tick(clock_fixture::fake_now);
        systimer_callback(systimer_generation());  // nothing pending: reads the tick time only
        double tick_time = systimer_getticktime();
        wakes.store(0, std::memory_order_relaxed);
        Clock clock(clock_new(nullptr, reinterpret_cast<method>(ignore_clock)));
        if (c.clock_set) clock_fset(clock.get(), tick_time + c.ahead);
        systimer_callback(systimer_generation() + (c.stale ? 1 : 0));
        EXPECT_EQ(c.want, wakes.load(std::memory_order_relaxed));
        EXPECT_EQ(tick_time, systimer_getticktime());  // the timer's time has not moved
    }
    sched_setwakehook(SCHED_WAKE_SCHEDULER, nullptr);
}

struct FiredOn {
    thread_gates::Gate fired;
    std::atomic<int32_t> on_main{-1};    // release before the gate opens
    std::atomic<int32_t> on_timer{-1};
    std::atomic<uint32_t> thread_id{0};
};

void note_thread(void *argument)
{
    FiredOn *seen = static_cast<FiredOn *>(argument);
    seen->on_main.store(systhread_ismainthread(), std::memory_order_release);
    seen->on_timer.store(systhread_istimerthread(), std::memory_order_release);
    seen->thread_id.store(os_thread_id(), std::memory_order_release);
    seen->fired.open();
}

// Quitting ends the scheduler and the timer for good, so the test runs in a child process and
// the tests after it keep a running kernel. The child reports each check that fails.
TEST(SystimerDeathTest, OverdriveRunsADueClockOnTheTimerThreadUntilQuit)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto run_and_quit = [] {
        bool ok = true;
        auto check = [&ok](bool holds, const char *what) {
            if (!holds) std::fprintf(stderr, "failed: %s\n", what);
            ok = ok && holds;
        };
        FiredOn seen;
        sched_setoverdrive(1);
        Clock clock(clock_new(&seen, reinterpret_cast<method>(note_thread)));
        systimer_arm();
        check(systimer_isarmed() == 1, "armed");
        clock_fset(clock.get(), systimer_getticktime() + 0.5);  // on the timer's own time line
        seen.fired.wait();
        check(seen.on_main.load(std::memory_order_acquire) == 0, "not on the main thread");
        check(seen.on_timer.load(std::memory_order_acquire) == 1, "on the timer thread");
        uint32_t timer_thread = seen.thread_id.load(std::memory_order_acquire);
        check(os_thread_id() != timer_thread, "a thread of its own");
        zol_shutdown();
        check(systimer_isarmed() == 0, "disarmed by quitting");
        check(os_thread_live(timer_thread) == 0, "joined, not left running");
        sched_setoverdrive(0);
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run_and_quit(), testing::ExitedWithCode(0), "");
}

// The real timer with overdrive on, so that clocks fire on its thread, from the timer's time.
class SleepingTimerTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        systimer_settimesource(nullptr);
        sched_setoverdrive(1);
        systimer_arm();
    }
    void TearDown() override
    {
        systimer_stop();
        sched_setoverdrive(0);
        ClockTest::TearDown();
    }
};

// Waits until the timer thread sleeps past the next ahead ms of its time; false when it has
// woken a thousand times without doing so.
bool wait_for_sleep_past(double ahead)
{
    thread_gates::HangGuard guard("the timer thread stopped");
    const uint64_t start = systimer_wakes();
    while (systimer_wakes() - start < 1000) {
        double left = systimer_sleepahead();
        if (left < 1.0e300 && left > ahead) return true;
        std::this_thread::yield();
    }
    return false;
}

// A clock 300 ms ahead and nothing else pending: the timer sleeps to it rather than waking
// every period (300 wakes at 1 ms).
TEST_F(SleepingTimerTest, AnIdleTimerSleepsUntilItsClockIsDue)
{
    FiredOn seen;
    Clock clock(clock_new(&seen, reinterpret_cast<method>(note_thread)));
    uint64_t before = systimer_wakes();
    clock_fset(clock.get(), systimer_getticktime() + 300.0);
    seen.fired.wait();
    EXPECT_LT(systimer_wakes() - before, 20u);
    EXPECT_EQ(1, seen.on_timer.load(std::memory_order_acquire));
}

// The timer sleeps toward a clock a minute away; a clock set from another thread for a few
// ms from now wakes it before its deadline, and fires.
TEST_F(SleepingTimerTest, ASoonerClockWakesTheSleepingTimer)
{
    Clock far(clock_new(nullptr, reinterpret_cast<method>(ignore_clock)));
    clock_fset(far.get(), systimer_getticktime() + 60000.0);
    ASSERT_TRUE(wait_for_sleep_past(100.0));
    FiredOn seen;
    Clock soon(clock_new(&seen, reinterpret_cast<method>(note_thread)));
    uint64_t early_before = systimer_earlywakes();
    std::thread([&] { clock_fset(soon.get(), systimer_getticktime() + 5.0); }).join();
    seen.fired.wait();
    EXPECT_GE(systimer_earlywakes() - early_before, 1u);
    EXPECT_NE(nullptr, far->list);  // the far one still waits
}

struct QueuedValue {
    thread_gates::Gate taken;
    std::atomic<t_atom_long> value{0};   // release before the gate opens
    std::atomic<int32_t> on_timer{-1};
};

void take_queued(t_object *owner, t_atom_long value)
{
    auto *seen = reinterpret_cast<QueuedValue *>(owner);
    seen->value.store(value, std::memory_order_release);
    seen->on_timer.store(systhread_istimerthread(), std::memory_order_release);
    seen->taken.open();
}

// Work queued from another thread while the timer sleeps toward a clock a minute away is
// handed out by the timer thread at once, not at that clock's time.
TEST_F(SleepingTimerTest, AValueQueuedFromAnotherThreadWakesTheSleepingTimer)
{
    // The queue's clock is set from the scheduler's estimate, not from the timer's time: both
    // are brought onto one line first, past every time earlier tests left, by one tick of the
    // timer's own.
    systimer_stop();
    systimer_settime(fresh_test_time());
    systimer_arm();
    FiredOn synced;
    Clock sync(clock_new(&synced, reinterpret_cast<method>(note_thread)));
    clock_fset(sync.get(), systimer_getticktime() + 0.5);
    synced.fired.wait();
    Clock far(clock_new(nullptr, reinterpret_cast<method>(ignore_clock)));
    clock_fset(far.get(), systimer_getticktime() + 60000.0);
    QueuedValue seen;
    t_schedule_queue *queue =
        schedule_queue_new(&seen, reinterpret_cast<method>(take_queued));
    ASSERT_NE(nullptr, queue);
    ASSERT_TRUE(wait_for_sleep_past(100.0));
    uint64_t early_before = systimer_earlywakes();
    int32_t queued = -1;
    std::thread([&] { queued = schedule_queue(queue, 77); }).join();
    EXPECT_EQ(0, queued);
    seen.taken.wait();
    EXPECT_EQ(77, seen.value.load(std::memory_order_acquire));
    EXPECT_EQ(1, seen.on_timer.load(std::memory_order_acquire));
    EXPECT_GE(systimer_earlywakes() - early_before, 1u);
    EXPECT_NE(nullptr, far->list);  // the far one still waits
    object_free(queue);
}

TEST(Systimer, OverdriveOffWakesThePumpInsteadOfTicking)
{
    thread_gates::Gate woken;
    static thread_gates::Gate *gate = nullptr;
    gate = &woken;
    sched_setoverdrive(0);
    sched_setwakehook(SCHED_WAKE_SCHEDULER, [] { gate->open(); });
    int fired = 0;
    Clock clock(clock_new(&fired, reinterpret_cast<method>(+[](void *count) {
        ++*static_cast<int *>(count);
    })));
    systimer_arm();
    clock_fset(clock.get(), systimer_getticktime() + 0.5);
    woken.wait();
    systimer_stop();
    sched_setwakehook(SCHED_WAKE_SCHEDULER, nullptr);
    EXPECT_EQ(0, systimer_isarmed());
    EXPECT_EQ(0, fired);  // only the pump would run the tick
}

}  // namespace

}  // namespace systimer_test
}  // namespace
