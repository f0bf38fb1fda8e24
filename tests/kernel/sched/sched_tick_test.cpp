// SPDX-License-Identifier: GPL-3.0-or-later
/* The scheduler tick at chosen times: the slop rule for late clocks, the poll throttle spreading
   due clocks over ticks, suspension and resumption, a tick kept out by another thread holding
   the global critical region, which threads count as inside a tick, the audio time on an audio
   thread, the takeover record and the quit step towards the audio engine. */
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "kernel/object/classes/class_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "zol_systhread.h"

namespace {
namespace sched_tick_test {

namespace {

using clock_fixture::calls;
using clock_fixture::ClockTest;

using clock_fixture::Clock;

TEST_F(ClockTest, SlopDecidesTheTimeALateClockSees)
{
    struct Case { double slop; double late; bool sees_own_time; };
    const Case cases[] = {
        {25.0, 10.0, true}, {25.0, 40.0, false}, {25.0, 24.5, true}, {25.0, 25.0, false},
        {50.0, 40.0, true}, {0.0, 0.0, false}, {0.0, 0.5, false}, {25.0, 0.0, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "slop " << k.slop << " late " << k.late);
        calls.clear();
        sched_setslop(k.slop);
        double set_for = clock_fixture::fake_now += 100.0;
        int tag = 0;
        Clock c(make(&tag));
        clock_fset(c.get(), set_for);
        tick(set_for + k.late);
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(k.sees_own_time ? set_for : set_for + k.late, calls[0].time);
        EXPECT_EQ(set_for + k.late, scheduler_global()->time);  // the tick ends at its time
    }
    EXPECT_EQ(cases[std::size(cases) - 1].slop, sched_getslop());
}

TEST_F(ClockTest, ThrottleSpreadsDueClocksOverTicks)
{
    const int32_t throttles[] = {1, 2, 3, 5, 40};
    constexpr int due = 5;
    for (int32_t throttle : throttles) {
        SCOPED_TRACE(throttle);
        calls.clear();
        sched_setpollthrottle(throttle, nullptr);
        int tags[due];
        std::vector<Clock> clocks;
        double at = clock_fixture::fake_now += 100.0;
        for (int i = due - 1; i >= 0; --i) {  // set in reverse: keys decide the order
            clocks.emplace_back(make(&tags[i]));
            clock_fset(clocks.back().get(), at + i);
        }
        size_t expected = 0;
        while (expected < due) {
            expected += std::min<size_t>(static_cast<size_t>(throttle), due - expected);
            tick(at + 10.0);
            EXPECT_EQ(expected, calls.size());
        }
        for (int i = 0; i < due; ++i) EXPECT_EQ(&tags[i], calls[static_cast<size_t>(i)].argument);
    }
}

TEST_F(ClockTest, PollThrottleSettings)
{
    int32_t old_value = 0;
    EXPECT_EQ(40, sched_setpollthrottle(-1, &old_value));
    EXPECT_EQ(40, old_value);
    EXPECT_EQ(40, sched_setpollthrottle(-1, nullptr));
    EXPECT_EQ(7, sched_setpollthrottle(7, &old_value));
    EXPECT_EQ(40, old_value);
    EXPECT_EQ(7, sched_getpollthrottle());
}

TEST_F(ClockTest, HaltForgetsPendingClocksUntilResume)
{
    ConsoleCapture console;
    int dropped_tag = 0, later_tag = 0;
    Clock dropped(make(&dropped_tag)), later(make(&later_tag));
    clock_fset(dropped.get(), base + 10.0);
    sched_halt();
    sched_halt();  // suspended once
    EXPECT_NE(0, sched_suspended());
    EXPECT_EQ(1u, console.count("Choose Resume to restart the scheduler."));
    EXPECT_EQ(nullptr, dropped->list);  // nothing points into the emptied list
    clock_fset(later.get(), base + 10.0);
    tick(base + 20.0);  // suspended: forgets it too
    EXPECT_EQ(nullptr, later->list);
    sched_continue();
    EXPECT_EQ(0, sched_suspended());
    tick(base + 30.0);
    EXPECT_TRUE(calls.empty());
    clock_fset(later.get(), base + 40.0);
    clock_unset(dropped.get());  // safe on a dropped clock
    tick(base + 40.0);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(&later_tag, calls[0].argument);
}

TEST_F(ClockTest, SuspendedRunEmptiesItsList)
{
    t_scheduler *s = scheduler_new();
    int tag = 0;
    Clock c(make(&tag, s));
    clock_fset(c.get(), 1.0);
    sched_halt();
    EXPECT_NE(0, scheduler_run(s, 5.0));
    EXPECT_EQ(nullptr, c->list);
    sched_continue();
    EXPECT_EQ(1, scheduler_run(s, 5.0));
    EXPECT_TRUE(calls.empty());
    c.reset();
    object_free(s);
}

TEST_F(ClockTest, TickWhileAnotherThreadHoldsTheGlobalRegionDoesNothing)
{
    int tag = 0;
    Clock c(make(&tag));
    clock_fset(c.get(), base + 5.0);
    std::promise<void> held, release;
    std::thread holder([&] {
        critical_enter(nullptr);
        held.set_value();
        release.get_future().wait();
        critical_exit(nullptr);
    });
    held.get_future().wait();
    try_tick(base + 10.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(base, scheduler_global()->time);  // the skipped tick changed nothing
    release.set_value();
    holder.join();
    tick(base + 10.0);
    EXPECT_EQ(1u, calls.size());
}

TEST_F(ClockTest, InsideATickOnlyWhileOneRuns)
{
    static int32_t inside = -1;
    auto probe = [](void *) { inside = sched_isinpoll(); };
    void (*function)(void *) = probe;
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                    scheduler_global()));
    clock_fset(c.get(), base + 1.0);
    EXPECT_EQ(0, sched_isinpoll());
    tick(base + 1.0);
    EXPECT_EQ(1, inside);
    EXPECT_EQ(0, sched_isinpoll());
}

struct TakeoverRecord {
    void (*tick)(void);
    void (*set_takeover)(int32_t);
    double time;
    double samples_per_ms[4];
    int32_t *engine_word;
    void *unused;
    char *overdrive;
};

TEST_F(ClockTest, TakeoverRecordIsBoundAndDrivesTheTick)
{
    auto *record = reinterpret_cast<TakeoverRecord *>(gensym("__takeover")->s_thing);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1, reinterpret_cast<intptr_t>(gensym("##_initialenable_##")->s_thing));
    EXPECT_NE(nullptr, gensym("sched_disablequeue")->s_thing);
    EXPECT_NE(nullptr, gensym("sched_start")->s_thing);
    EXPECT_NE(nullptr, gensym("sched_midipacket_scheduler")->s_thing);
    EXPECT_EQ(44.1, record->samples_per_ms[0]);
    EXPECT_EQ(0, *record->engine_word);

    record->set_takeover(0);  // none yet: nothing
    EXPECT_EQ(0, sched_gettakeover());
    record->set_takeover(1);
    double started = record->time;
    EXPECT_EQ(clock_fixture::fake_now, started);
    clock_fixture::fake_now += 50.0;
    record->set_takeover(1);  // twice is once
    EXPECT_EQ(started, record->time);
    EXPECT_EQ(1, sched_gettakeover());

    int tag = 0;
    Clock c(make(&tag));
    clock_fset(c.get(), base + 5.0);
    record->time = base + 5.0;
    record->tick();  // overdrive off: nothing
    EXPECT_TRUE(calls.empty());
    *record->overdrive = 1;
    std::async(std::launch::async, [&] { record->tick(); }).get();  // the engine's thread
    sched_setoverdrive(0);
    EXPECT_EQ(1u, calls.size());
    record->set_takeover(0);
    EXPECT_EQ(0, sched_gettakeover());
}

TEST_F(ClockTest, TakeoverTickRealignsADriftedTimer)
{
    auto *record = reinterpret_cast<TakeoverRecord *>(gensym("__takeover")->s_thing);
    ASSERT_NE(nullptr, record);
    struct Case { double drift; bool realigned; };
    const Case cases[] = {
        {150.0, true}, {-150.0, true}, {100.5, true}, {100.0, false}, {-60.0, false}, {0.0, false},
    };
    sched_setoverdrive(1);
    record->set_takeover(1);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.drift);
        const double untouched = -12345.0;
        systimer_settime(untouched);
        record->time = systimer_gettime() + k.drift;
        std::async(std::launch::async, [&] { record->tick(); }).get();  // the engine's thread
        EXPECT_EQ(k.realigned ? record->time : untouched, systimer_getticktime());
    }
    sched_setoverdrive(0);  // the end of this takeover leaves the timer stopped
    record->set_takeover(0);
    EXPECT_EQ(0, systimer_isarmed());
}

TEST_F(ClockTest, InsideATickDependsOnOverdriveChainingAndThread)
{
    struct Case {
        const char *name;
        bool overdrive;
        bool unchained_scheduler;  /* one more scheduler, not chained */
        bool on_main;              /* the tick runs on the main thread */
        int32_t inside;            /* sched_isinpoll within the clock's call */
    };
    const Case cases[] = {
        {"main-thread tick", false, false, true, 1},
        {"main-thread tick, another scheduler runs elsewhere", false, true, true, 0},
        {"timer-thread tick, another scheduler runs elsewhere", false, true, false, 1},
        {"overdrive, timer-thread tick", true, false, false, 1},
        {"overdrive, main-thread tick", true, false, true, 0},
        {"tick off the main thread without overdrive", false, false, false, 0},
    };
    static int32_t inside = -1;
    auto probe = [](void *) { inside = sched_isinpoll(); };
    void (*function)(void *) = probe;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        inside = -1;
        clock_fixture::Scheduler extra(k.unchained_scheduler ? scheduler_new() : nullptr);
        sched_setoverdrive(k.overdrive);
        EXPECT_EQ(k.overdrive || k.unchained_scheduler ? 1 : 0, sched_isseparatethread());
        Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                        scheduler_global()));
        double at = clock_fixture::fake_now += 10.0;
        clock_fset(c.get(), at);
        if (k.on_main) {
            tick(at);
        } else {
            std::async(std::launch::async, [at] {
                double time = at;
                sched_tick(0, &time);
            }).get();
        }
        sched_setoverdrive(0);
        EXPECT_EQ(k.inside, inside);
        EXPECT_EQ(0, sched_isinpoll());  // the main thread, after the tick
    }
}

// Inside a tick a clock set from a clock's function counts from the tick's logical time, on
// whatever thread the tick runs and whatever sched_isinpoll answers there; the real clock moving
// on meanwhile (3.5 ms here) must not leak into the clock's time.
TEST_F(ClockTest, AClockSetInATickCountsFromTheTicksTimeOnAnyThread)
{
    struct Case {
        const char *name;
        bool overdrive;
        bool unchained_scheduler;  /* one more scheduler, not chained */
        bool on_main;              /* the tick runs on the main thread */
    };
    const Case cases[] = {
        {"main-thread tick", false, false, true},
        {"main-thread tick, another scheduler runs elsewhere", false, true, true},
        {"timer-thread tick, another scheduler runs elsewhere", false, true, false},
        {"overdrive, timer-thread tick", true, false, false},
        {"overdrive, main-thread tick", true, false, true},
        {"tick off the main thread without overdrive", false, false, false},
    };
    static t_clock *next = nullptr;
    static double seen = 0.0;
    auto setter = [](void *) {
        clock_fixture::fake_now += 3.5;  // the real clock moves on while the tick runs
        clock_getftime(&seen);
        clock_fdelay(next, 10.0);
    };
    void (*function)(void *) = setter;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        seen = 0.0;
        clock_fixture::Scheduler extra(k.unchained_scheduler ? scheduler_new() : nullptr);
        sched_setoverdrive(k.overdrive);
        int tag = 0;
        Clock later(make(&tag));
        next = later.get();
        Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                        scheduler_global()));
        double at = clock_fixture::fake_now += 10.0;
        clock_fset(c.get(), at);
        if (k.on_main) {
            tick(at);
        } else {
            std::async(std::launch::async, [at] {
                double time = at;
                sched_tick(0, &time);
            }).get();
        }
        sched_setoverdrive(0);
        EXPECT_EQ(at, seen);
        clock_settle(later.get());
        EXPECT_EQ(at + 10.0, later->time);
        EXPECT_EQ(at + 10.0, later->key);
        next = nullptr;
    }
}

// Only the scheduler being run has its logical time at hand: a clock of another scheduler, not
// chained, set from a clock's function in a tick of the global one counts from that scheduler's
// estimate, not from the time its last run left.
TEST_F(ClockTest, AClockOfAnotherSchedulerSetInATickCountsFromItsEstimate)
{
    clock_fixture::Scheduler other(scheduler_new());
    ASSERT_NE(nullptr, other);
    static t_clock *next = nullptr;
    auto setter = [](void *) {
        clock_fixture::fake_now += 3.5;
        clock_fdelay(next, 10.0);
    };
    void (*function)(void *) = setter;
    int tag = 0;
    Clock later(make(&tag, other.get()));
    next = later.get();
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                    scheduler_global()));
    double at = clock_fixture::fake_now += 10.0;
    clock_fset(c.get(), at);
    tick(at);
    double estimate = 0.0;
    scheduler_estimatetime(other.get(), &estimate);
    EXPECT_EQ(at + 3.5, estimate);
    EXPECT_EQ(at + 13.5, later->time);
    next = nullptr;
}

// A run of a chained scheduler by hand sets that scheduler's time, not its root's, which is still
// the time of the global's last tick: a clock set there keeps counting from the estimate.
TEST_F(ClockTest, AClockSetInARunOfAChainedSchedulerCountsFromTheEstimate)
{
    clock_fixture::Scheduler s(scheduler_new());
    ASSERT_NE(nullptr, s);
    scheduler_setchaintoglobal(s.get(), 1);
    static t_clock *next = nullptr;
    auto setter = [](void *) {
        clock_fixture::fake_now += 3.5;
        clock_fdelay(next, 10.0);
    };
    void (*function)(void *) = setter;
    int tag = 0;
    Clock later(make(&tag, s.get()));
    next = later.get();
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function), s.get()));
    double at = clock_fixture::fake_now += 10.0;
    clock_fset(c.get(), at);
    std::async(std::launch::async, [&s, at] { scheduler_run(s.get(), at); }).get();
    clock_settle(later.get());
    EXPECT_EQ(at + 13.5, later->time);
    next = nullptr;
    scheduler_setchaintoglobal(s.get(), 0);
}

TEST_F(ClockTest, TickOnAnAudioThreadMovesTheAudioTime)
{
    static double seen = 0.0;
    auto probe = [](void *) { clock_getftime(&seen); };  // reads the audio time there
    void (*function)(void *) = probe;
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                    scheduler_global()));
    clock_fset(c.get(), base + 10.0);
    std::thread([&] {
        systhread_markasaudiothread_begin();
        double time = base + 15.0;
        sched_tick(0, &time);
        systhread_markasaudiothread_end();
    }).join();
    EXPECT_EQ(base + 10.0, seen);  // within the slop: the clock's own time
    EXPECT_EQ(base + 15.0, scheduler_global()->audio_time);
    EXPECT_EQ(base + 15.0, scheduler_global()->time);
    scheduler_setaudioschedulertime(scheduler_global(), 0.0);
}

TEST_F(ClockTest, TakeoverWithOverdriveRestsTheSystemTimer)
{
    auto *record = reinterpret_cast<TakeoverRecord *>(gensym("__takeover")->s_thing);
    auto start = reinterpret_cast<void (*)(void)>(gensym("sched_start")->s_thing);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(0, systimer_isarmed());  // the fixture stopped it
    start();
    EXPECT_EQ(1, systimer_isarmed());
    sched_setoverdrive(1);
    record->set_takeover(1);  // the engine's thread ticks from now on
    EXPECT_EQ(0, systimer_isarmed());
    EXPECT_EQ(1, sched_gettakeover());
    record->time = base + 123.0;
    record->set_takeover(0);
    EXPECT_EQ(1, systimer_isarmed());
    EXPECT_EQ(base + 123.0, systimer_getticktime());  // the timer goes on from the engine's time
    sched_setoverdrive(0);
    systimer_stop();
}

struct t_engine {
    t_object ob;
    t_atom_long dspstate;
    int32_t calls;
};

void engine_dspstate(t_engine *x, t_symbol *, int32_t ac, t_atom *av)
{
    ++x->calls;
    x->dspstate = ac > 0 ? atom_getlong(av) : -1;
}

// Quitting is for good, so the test runs in a child process and the tests after it keep a
// scheduler that restarts its timer. The child reports each check that fails.
TEST(SchedShutdownDeathTest, TurnsTheAudioEngineOffOnlyWhenBound)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    static t_class *engine_class = [] {
        t_class *c = class_new("schedtest_engine", nullptr, nullptr, sizeof(t_engine), nullptr,
                               0);
        class_addmethod(c, reinterpret_cast<method>(engine_dspstate), "attr_dspstate",
                        ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto quit = [] {
        bool ok = true;
        auto check = [&ok](bool holds, const char *what) {
            if (!holds) std::fprintf(stderr, "failed: %s\n", what);
            ok = ok && holds;
        };
        t_symbol *dsp = gensym("dsp");
        dsp->s_thing = nullptr;
        sched_shutdown();  // nothing bound: nothing asked
        auto *engine = static_cast<t_engine *>(object_alloc(engine_class));
        engine->dspstate = 1;
        dsp->s_thing = &engine->ob;
        sched_shutdown();
        check(engine->calls == 1, "the engine asked once");
        check(engine->dspstate == 0, "the engine turned off");
        // After quit the end of a takeover leaves the timer stopped.
        sched_setoverdrive(1);
        sched_set_takeover(1);
        sched_set_takeover(0);
        check(systimer_isarmed() == 0, "the timer stays stopped");
        check(sched_gettakeover() == 0, "the takeover ended");
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(quit(), testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace sched_tick_test
}  // namespace
