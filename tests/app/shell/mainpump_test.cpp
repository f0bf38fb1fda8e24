// SPDX-License-Identifier: GPL-3.0-or-later
/* The main-thread pump on a real toolkit message loop: wake-ups merged into one pass, the wait
   before each kind of pass, a clock due soon ticked on the main thread with overdrive off, no
   pass at all while nothing is due, overdrive leaving the ticks to the timer thread, and the
   start-up hooks reaching the pump, the call after a pass that leaves nothing pending, and the
   timer waking the pump once when the last clock goes from another thread. Waits are bounded by a long deadline only as a hang guard;
   nothing here asserts how fast a pass comes. */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/shell/mainpump.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "tests/kernel/sched/thread_gates.h"
#include "zol_systhread.h"

namespace {
namespace mainpump_test {

int passes_run[3] = {0, 0, 0};  // main thread only
bool run_real_passes = false;

void scheduler_tick_now()
{
    double time = systimer_getticktime();
    sched_tick(1, &time);
}

void count_queue()
{
    ++passes_run[SCHED_WAKE_QUEUE];
    if (run_real_passes) sched_dequeue();
}

void count_sysqelem()
{
    ++passes_run[SCHED_WAKE_SYSQELEM];
    if (run_real_passes) sysqelem_service();
}

void count_scheduler()
{
    ++passes_run[SCHED_WAKE_SCHEDULER];
    if (run_real_passes) scheduler_tick_now();
}

constexpr MainThreadEventHandler::Passes counting = {count_queue, count_sysqelem,
                                                     count_scheduler};

std::atomic<double> fake_now{0.0};  // the timer thread reads it as well
double fake_time()
{
    return fake_now;
}

class PumpTest : public testing::Test {
protected:
    void SetUp() override
    {
        passes_run[0] = passes_run[1] = passes_run[2] = 0;
        run_real_passes = false;
        sched_setoverdrive(0);
        // A clock another test left due would have the timer wake the scheduler pass.
        scheduler_emptylist(scheduler_global());
        mainpump_installhooks();
    }
    void TearDown() override
    {
        systimer_settimesource(nullptr);
        sched_setoverdrive(0);
        scheduler_emptylist(scheduler_global());
    }
    // Runs the message loop until done() holds. A pump that keeps posting to itself never lets
    // the loop return, so the guard is a watcher thread that ends the program.
    template <class Done>
    static bool runUntil(Done done)
    {
        thread_gates::HangGuard guard("the pump never got there");
        while (!done()) juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        return true;
    }
    static void runFor(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(PumpTest, TwoWakeUpsBeforeTheServiceRunOnePass)
{
    MainThreadEventHandler pump(counting);
    pump.wake(SCHED_WAKE_QUEUE);
    pump.wake(SCHED_WAKE_QUEUE);
    ASSERT_TRUE(runUntil([] { return passes_run[SCHED_WAKE_QUEUE] > 0; }));
    runFor(50);
    EXPECT_EQ(1, passes_run[SCHED_WAKE_QUEUE]);
    EXPECT_EQ(0, passes_run[SCHED_WAKE_SYSQELEM]);
    EXPECT_EQ(0, passes_run[SCHED_WAKE_SCHEDULER]);
    EXPECT_TRUE(pump.isIdle());
}

TEST_F(PumpTest, TriggerAllServesBothQueues)
{
    MainThreadEventHandler pump(counting);
    pump.triggerAll();
    ASSERT_TRUE(runUntil([] {
        return passes_run[SCHED_WAKE_QUEUE] > 0 && passes_run[SCHED_WAKE_SYSQELEM] > 0;
    }));
    EXPECT_EQ(0, passes_run[SCHED_WAKE_SCHEDULER]);
    ASSERT_TRUE(runUntil([&] { return pump.isIdle(); }));
}

TEST_F(PumpTest, EachKindWaitsForItsInterval)
{
    struct Case {
        const char *name;
        bool queue, sysqelem, scheduler;
        double since_last;  /* ms since every kind's last pass */
        double interval;    /* the event interval */
        double want;
    };
    const Case cases[] = {
        {"nothing pending", false, false, false, 0.5, 2.0, 0.0},
        {"queue 0.5 ms after its pass", true, false, false, 0.5, 2.0, 1.5},
        {"queue due", true, false, false, 2.0, 2.0, 0.0},
        {"sysqelem 10 ms after its pass", false, true, false, 10.0, 2.0, 23.3333},
        {"sysqelem due", false, true, false, 40.0, 2.0, 0.0},
        {"queue and sysqelem: the shorter", true, true, false, 0.5, 2.0, 1.5},
        {"scheduler 1 ms after its pass", false, false, true, 1.0, 2.0, 1.0},
        {"sysqelem waits, the others are due", true, true, true, 3.0, 2.0, 0.0},
        {"event interval 5", true, false, false, 1.0, 5.0, 4.0},
    };
    systimer_settimesource(fake_time);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake_now = fake_now + 1000.0;
        MainThreadEventHandler pump(counting);
        pump.setInterval(c.interval);
        pump.wake(SCHED_WAKE_QUEUE);
        pump.wake(SCHED_WAKE_SYSQELEM);
        pump.wake(SCHED_WAKE_SCHEDULER);
        pump.service();  // every kind's last pass is now
        EXPECT_EQ(0.0, pump.nextDelay());
        fake_now = fake_now + c.since_last;
        if (c.queue) pump.wake(SCHED_WAKE_QUEUE);
        if (c.sysqelem) pump.wake(SCHED_WAKE_SYSQELEM);
        if (c.scheduler) pump.wake(SCHED_WAKE_SCHEDULER);
        EXPECT_NEAR(c.want, pump.nextDelay(), 1e-9);
    }
}

TEST_F(PumpTest, IntervalTakesOnlyPositiveValues)
{
    MainThreadEventHandler pump(counting);
    EXPECT_EQ(2.0, pump.getInterval());
    pump.setInterval(0.0);
    pump.setInterval(-3.0);
    EXPECT_EQ(2.0, pump.getInterval());
    pump.setInterval(7.5);
    EXPECT_EQ(7.5, pump.getInterval());
}

struct Fired {
    std::atomic<int32_t> count{0};
    std::atomic<int32_t> on_main{-1};
    std::atomic<int32_t> on_timer{-1};
    std::atomic<int32_t> in_tick{-1};
};

void note_fired(void *argument)
{
    auto *fired = static_cast<Fired *>(argument);
    fired->on_main.store(systhread_ismainthread(), std::memory_order_relaxed);
    fired->on_timer.store(systhread_istimerthread(), std::memory_order_relaxed);
    fired->in_tick.store(sched_isinpoll(), std::memory_order_relaxed);
    fired->count.fetch_add(1, std::memory_order_release);
}

TEST_F(PumpTest, WithoutOverdriveADueClockIsTickedOnTheMainThread)
{
    MainThreadEventHandler pump;
    systimer_arm();
    ASSERT_EQ(1, systimer_isarmed());
    Fired fired;
    t_clock *c = clock_new_withscheduler(&fired, reinterpret_cast<method>(note_fired),
                                         scheduler_global());
    clock_fset(c, systimer_getticktime() + 0.5);  // due at the timer's next period
    ASSERT_TRUE(runUntil([&] { return fired.count.load(std::memory_order_acquire) > 0; }));
    EXPECT_EQ(1, fired.on_main.load(std::memory_order_relaxed));
    EXPECT_EQ(0, fired.on_timer.load(std::memory_order_relaxed));
    EXPECT_EQ(1, fired.in_tick.load(std::memory_order_relaxed));
    object_free(c);
}

// A clock freed however its test ends, a skip or a failed assertion too.
struct ClockFree {
    void operator()(t_clock *c) const { object_free(c); }
};
using OwnedClock = std::unique_ptr<t_clock, ClockFree>;

TEST_F(PumpTest, NothingDueWakesNothing)
{
    run_real_passes = true;
    MainThreadEventHandler pump(counting);
    systimer_arm();
    pump.triggerAll();  // as the main-loop object does when it is made
    ASSERT_TRUE(runUntil([&] { return pump.isIdle() && passes_run[SCHED_WAKE_SYSQELEM] > 0; }));
    int before[3] = {passes_run[0], passes_run[1], passes_run[2]};
    Fired fired;
    t_clock *later = clock_new_withscheduler(&fired, reinterpret_cast<method>(note_fired),
                                             scheduler_global());
    const OwnedClock owned(later);
    clock_fset(later, systimer_getticktime() + 60000.0);  // pending, not due
    runFor(300);  // hundreds of timer periods
    EXPECT_EQ(before[SCHED_WAKE_QUEUE], passes_run[SCHED_WAKE_QUEUE]);
    EXPECT_EQ(before[SCHED_WAKE_SYSQELEM], passes_run[SCHED_WAKE_SYSQELEM]);
    EXPECT_EQ(before[SCHED_WAKE_SCHEDULER], passes_run[SCHED_WAKE_SCHEDULER]);
    EXPECT_TRUE(pump.isIdle());
    EXPECT_EQ(0, fired.count.load(std::memory_order_acquire));
}

TEST_F(PumpTest, WithOverdriveTheTimerThreadTicks)
{
    MainThreadEventHandler pump(counting);
    sched_setoverdrive(1);
    pump.wake(SCHED_WAKE_SCHEDULER);  // a wake from before overdrive was switched on
    ASSERT_TRUE(runUntil([&] { return pump.isIdle(); }));
    runFor(50);
    EXPECT_EQ(0, passes_run[SCHED_WAKE_SCHEDULER]);
    EXPECT_TRUE(pump.isIdle());  // cleared, not served again and again
}

TEST_F(PumpTest, StartUpArmsTheTimerAndTheHooksReachThePump)
{
    EXPECT_EQ(1, systimer_isarmed());  // the test program started the runtime
    {
        MainThreadEventHandler pump(counting);
        EXPECT_EQ(&pump, MainThreadEventHandler::current());
        sched_wake(SCHED_WAKE_SYSQELEM);  // the kernel's side of a wake-up
        ASSERT_TRUE(runUntil([] { return passes_run[SCHED_WAKE_SYSQELEM] > 0; }));
    }
    EXPECT_EQ(nullptr, MainThreadEventHandler::current());
    sched_wake(SCHED_WAKE_QUEUE);  // no pump: nothing happens
    runFor(20);
    EXPECT_EQ(0, passes_run[SCHED_WAKE_QUEUE]);
}

int idle_passes = 0;  // main thread
void note_idle_pass(void *)
{
    ++idle_passes;
}

MainThreadEventHandler *rewaking_pump = nullptr;
void queue_waking_once_more()
{
    if (++passes_run[SCHED_WAKE_QUEUE] == 1 && rewaking_pump) rewaking_pump->wake(SCHED_WAKE_QUEUE);
}

// Only a pass that leaves nothing pending is followed by the call: one for a wake, none for
// the pass whose work woke the queue again, and none once the call is taken away.
TEST_F(PumpTest, TheCallAfterAPassComesOnlyWhenNothingIsLeft)
{
    const MainThreadEventHandler::Passes rewaking = {queue_waking_once_more, count_sysqelem,
                                                     count_scheduler};
    MainThreadEventHandler pump(rewaking);
    rewaking_pump = &pump;
    idle_passes = 0;
    pump.setAfterIdlePass(note_idle_pass, nullptr);
    pump.wake(SCHED_WAKE_QUEUE);
    ASSERT_TRUE(runUntil([] { return passes_run[SCHED_WAKE_QUEUE] == 2; }));
    ASSERT_TRUE(runUntil([&] { return pump.isIdle(); }));
    EXPECT_EQ(1, idle_passes);
    pump.setAfterIdlePass(nullptr, nullptr);
    pump.wake(SCHED_WAKE_QUEUE);
    ASSERT_TRUE(runUntil([] { return passes_run[SCHED_WAKE_QUEUE] == 3; }));
    EXPECT_EQ(1, idle_passes);
    rewaking_pump = nullptr;
}

// A last clock stopped on a thread of its own, outside any pass: the timer's next look finds
// the list empty and wakes the pump once, so a headless run learns it has nothing left.
TEST_F(PumpTest, TheLastClockStoppedElsewhereWakesThePumpOnce)
{
    MainThreadEventHandler pump(counting);
    systimer_arm();
    pump.setAfterIdlePass(note_idle_pass, nullptr);
    Fired fired;
    t_clock *later = clock_new_withscheduler(&fired, reinterpret_cast<method>(note_fired),
                                             scheduler_global());
    const OwnedClock owned(later);
    clock_fset(later, systimer_getticktime() + 60000.0);
    // Two of the timer's periods run after the set: it has seen the clock.
    const uint64_t periods = systimer_wakes() - systimer_earlywakes();
    ASSERT_TRUE(runUntil([&] { return systimer_wakes() - systimer_earlywakes() >= periods + 2; }));
    // A wake for a list that an earlier test left empty has come by now: counted from here.
    ASSERT_TRUE(runUntil([&] { return pump.isIdle(); }));
    // Ours must be the last clock: one of the program's own (a start-up step's, a repeating
    // one on a loaded machine) may still be set for a while, and then the case cannot be made.
    auto alone = [&] {
        const t_clock *first = scheduler_global()->clocks.first;
        return first == later && !first->link && pump.isIdle();
    };
    for (int waited = 0; !alone() && waited < 2000; waited += 20) runFor(20);
    if (!alone()) GTEST_SKIP() << "another clock stays set: ours is not the last";
    idle_passes = 0;
    const int queue_before = passes_run[SCHED_WAKE_QUEUE];
    std::thread([later] { clock_unset(later); }).join();
    ASSERT_TRUE(runUntil([] { return idle_passes > 0; }));
    // A clock of the program's own set after the check above wakes the pump for itself too.
    const t_clock *left = scheduler_global()->clocks.first;
    if (left)
        GTEST_SKIP() << "another clock was set meanwhile (" << reinterpret_cast<void *>(left->function)
                     << ", due at " << left->key << " ms, now " << systimer_getticktime()
                     << "): ours was not the last";
    EXPECT_EQ(queue_before + 1, passes_run[SCHED_WAKE_QUEUE]);
    runFor(50);
    EXPECT_EQ(1, idle_passes);
    EXPECT_EQ(0, fired.count.load(std::memory_order_acquire));
}

}  // namespace mainpump_test
}  // namespace
