// SPDX-License-Identifier: GPL-3.0-or-later
/* Schedulers besides the global one: running them by hand, shifting their time, chaining them
   to the global list and back, the current scheduler of a thread, the scheduler an object
   inherits from its patcher, running a scheduler on a thread of its own or an audio thread,
   and freeing a scheduler with clocks pending. */
#include <algorithm>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_systhread.h"

namespace {
namespace scheduler_test {

namespace {

using clock_fixture::calls;
using clock_fixture::ClockTest;

using clock_fixture::Clock;
using clock_fixture::Scheduler;

struct t_plain {
    t_object ob;
};

t_class *plain_class()
{
    static t_class *c = test_class_new("schedtest_plain", sizeof(t_plain));
    return c;
}

TEST_F(ClockTest, RunServicesDueClocksOnly)
{
    Scheduler s(scheduler_new());
    ASSERT_NE(nullptr, s);
    int early = 0, late = 0;
    Clock a(make(&early, s.get())), b(make(&late, s.get()));
    clock_fset(a.get(), 10.0);
    clock_fset(b.get(), 30.0);
    EXPECT_EQ(1, scheduler_run(s.get(), 20.0));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(&early, calls[0].argument);
    EXPECT_EQ(30.0, scheduler_nexttime(s.get()));
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));  // never on the global list
    tick(base + 1000.0);
    EXPECT_EQ(1u, calls.size());
    EXPECT_EQ(1, scheduler_run(s.get(), 30.0));
    EXPECT_EQ(2u, calls.size());
}

TEST_F(ClockTest, ShiftDelaysPendingClocks)
{
    struct Case { double shift; };
    const Case cases[] = {{0.0}, {100.0}, {-20.0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shift);
        calls.clear();
        Scheduler s(scheduler_new());
        int tag = 0;
        Clock c(make(&tag, s.get()));
        clock_fset(c.get(), 50.0);
        scheduler_shift(s.get(), k.shift);
        EXPECT_EQ(k.shift, s->time);  // the scheduler's own time moves with its clocks
        scheduler_run(s.get(), 50.0 + k.shift - 1.0);
        EXPECT_TRUE(calls.empty());
        scheduler_run(s.get(), 50.0 + k.shift);
        EXPECT_EQ(1u, calls.size());
    }
}

// A chained scheduler keeps its clocks on the global list, among the global one's: a shift moves
// its own clocks there and leaves the others where they are.
TEST_F(ClockTest, ShiftMovesTheClocksOfAChainedSchedulerOnly)
{
    struct Case { double shift; std::vector<int> order; };
    const Case cases[] = {{20.0, {1, 0}}, {-20.0, {0, 1}}, {0.0, {0, 1}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shift);
        calls.clear();
        Scheduler s(scheduler_new());
        scheduler_setchaintoglobal(s.get(), 1);
        double start = clock_getftime(nullptr);
        int tags[2] = {0, 1};
        Clock own(make(&tags[0], s.get())), other(make(&tags[1]));
        clock_fset(own.get(), start + 50.0);
        clock_fset(other.get(), start + 60.0);
        scheduler_shift(s.get(), k.shift);
        double due = start + 50.0 + k.shift;
        EXPECT_EQ(std::min(due, start + 60.0), scheduler_nexttime(scheduler_global()));
        tick(due - 1.0);
        for (const auto &call : calls) EXPECT_NE(&tags[0], call.argument);
        tick(due);
        tick(start + 100.0);
        std::vector<int> order;
        for (const auto &call : calls) {
            order.push_back(*static_cast<int *>(call.argument));
            if (call.argument == &tags[0]) {
                EXPECT_EQ(due, call.time);
            }
        }
        EXPECT_EQ(k.order, order);
    }
}

// Threads change the chaining of one scheduler back and forth while its clocks are set, moved
// and fired: the list locks are taken in one order, so none waits for another for good, and
// every clock ends on the list its scheduler's chaining names.
TEST_F(ClockTest, ChainingFromTwoThreadsWhileClocksFireNeverDeadlocks)
{
    constexpr int rounds = 3000;
    Scheduler s(scheduler_new());
    int32_t chained_before = scheduler_chainedcount();
    std::vector<int> tags(8);
    std::vector<Clock> clocks;
    for (int &tag : tags) {
        clocks.emplace_back(make(&tag, s.get()));
        clock_fset(clocks.back().get(), base + 1.0e6);  // far off: moved by every change
    }
    {
        thread_gates::HangGuard guard("chaining from two threads");
        auto chainer = [&](int phase) {
            for (int i = 0; i < rounds; ++i) scheduler_setchaintoglobal(s.get(), (i + phase) & 1);
        };
        std::thread one(chainer, 0), two(chainer, 1);
        for (int i = 0; i < rounds; ++i) {
            t_clock *c = clocks[static_cast<size_t>(i) % clocks.size()].get();
            clock_fset(c, base + 1.0 + i);
            tick(base + 1.0 + i);
            scheduler_run(s.get(), base + 1.0 + i);
            if (i % 3 == 0) clock_unset(c);
            clock_fset(c, base + 1.0e6 + i);
        }
        one.join();
        two.join();
    }
    int32_t chained = scheduler_getchaintoglobal(s.get());
    EXPECT_EQ(chained_before + chained, scheduler_chainedcount());
    t_scheduler *root = chained ? scheduler_global() : s.get();
    for (const Clock &c : clocks) EXPECT_EQ(&root->clocks, c->list);
    scheduler_setchaintoglobal(s.get(), 0);
}

TEST_F(ClockTest, ChainingMovesPendingClocks)
{
    Scheduler s(scheduler_new());
    int tag = 0;
    Clock c(make(&tag, s.get()));
    int32_t chained_before = scheduler_chainedcount();
    clock_fset(c.get(), base + 5.0);
    EXPECT_EQ(0, scheduler_getchaintoglobal(s.get()));
    scheduler_setchaintoglobal(s.get(), 7);  // any nonzero value is "on"
    EXPECT_EQ(1, scheduler_getchaintoglobal(s.get()));
    EXPECT_EQ(chained_before + 1, scheduler_chainedcount());
    EXPECT_EQ(base + 5.0, scheduler_nexttime(scheduler_global()));
    tick(base + 5.0);
    EXPECT_EQ(1u, calls.size());

    clock_fset(c.get(), base + 6.0);  // set while chained: the global list
    scheduler_setchaintoglobal(s.get(), 0);
    EXPECT_EQ(chained_before, scheduler_chainedcount());
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    tick(base + 10.0);
    EXPECT_EQ(1u, calls.size());
    scheduler_run(s.get(), base + 6.0);
    EXPECT_EQ(2u, calls.size());
}

TEST_F(ClockTest, ChaintoglobalAttributeMovesPendingClocks)
{
    Scheduler s(scheduler_new());
    int tag = 0;
    Clock c(make(&tag, s.get()));
    clock_fset(c.get(), base + 5.0);
    EXPECT_EQ(0, object_attr_getlong(s.get(), gensym("chaintoglobal")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(s.get(), gensym("chaintoglobal"), 1));
    EXPECT_EQ(1, object_attr_getlong(s.get(), gensym("chaintoglobal")));
    EXPECT_EQ(base + 5.0, scheduler_nexttime(scheduler_global()));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(s.get(), gensym("chaintoglobal"), 0));
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    scheduler_run(s.get(), base + 5.0);
    EXPECT_EQ(1u, calls.size());
    // The owner is for code to set, not for users.
    EXPECT_EQ(nullptr, object_attr_getobj(s.get(), gensym("owner")));
    EXPECT_EQ(0, object_attr_usercanset(s.get(), gensym("owner")));
    EXPECT_EQ(1, object_attr_usercanset(s.get(), gensym("chaintoglobal")));
}

TEST_F(ClockTest, FreeingASchedulerUnsetsItsClocks)
{
    for (bool chain : {false, true}) {
        SCOPED_TRACE(chain ? "chained" : "own list");
        int32_t count = scheduler_count();
        int32_t chained = scheduler_chainedcount();
        t_scheduler *s = scheduler_new();
        EXPECT_EQ(count + 1, scheduler_count());
        if (chain) scheduler_setchaintoglobal(s, 1);
        // An unchained scheduler may run elsewhere.
        EXPECT_EQ(chain ? 0 : 1, sched_isseparatethread());
        int tag = 0, other_tag = 0;
        Clock c(make(&tag, s));
        Clock other(make(&other_tag));
        clock_fset(c.get(), base + 10.0);
        clock_fset(other.get(), base + 20.0);
        object_free(s);
        EXPECT_EQ(count, scheduler_count());
        EXPECT_EQ(chained, scheduler_chainedcount());
        EXPECT_EQ(nullptr, c->list);
        EXPECT_NE(nullptr, other->list);  // the global scheduler's own clock stays
        EXPECT_EQ(0, sched_isseparatethread());
        c->scheduler = nullptr;  // its scheduler is gone; the clock can no longer be set
        tick(base + 30.0);
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(&other_tag, calls[0].argument);
        calls.clear();
    }
}

TEST_F(ClockTest, ChainingChangesOnlyOnAChangeAndMovesOnlyItsOwnClocks)
{
    Scheduler s(scheduler_new()), t(scheduler_new());
    int32_t chained = scheduler_chainedcount();
    scheduler_setchaintoglobal(s.get(), 1);
    scheduler_setchaintoglobal(s.get(), 1);  // the same value: nothing
    scheduler_setchaintoglobal(t.get(), 1);
    EXPECT_EQ(chained + 2, scheduler_chainedcount());
    int s_tag = 0, t_tag = 0, global_tag = 0;
    Clock on_s(make(&s_tag, s.get())), on_t(make(&t_tag, t.get()));
    Clock on_global(make(&global_tag));
    clock_fset(on_s.get(), base + 5.0);
    clock_fset(on_t.get(), base + 6.0);
    clock_fset(on_global.get(), base + 7.0);
    scheduler_setchaintoglobal(s.get(), 0);
    scheduler_setchaintoglobal(s.get(), 0);
    EXPECT_EQ(chained + 1, scheduler_chainedcount());
    EXPECT_EQ(base + 5.0, scheduler_nexttime(s.get()));  // only s's clock left the global list
    tick(base + 10.0);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(&t_tag, calls[0].argument);
    EXPECT_EQ(&global_tag, calls[1].argument);
    EXPECT_EQ(1, scheduler_run(s.get(), base + 10.0));
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(&s_tag, calls[2].argument);
    scheduler_setchaintoglobal(scheduler_global(), 0);  // the global one stays its own global
    EXPECT_EQ(1, scheduler_getchaintoglobal(scheduler_global()));
    scheduler_setchaintoglobal(t.get(), 0);
}

TEST_F(ClockTest, CurrentSchedulerIsPerThread)
{
    Scheduler s(scheduler_new());
    EXPECT_EQ(scheduler_global(), scheduler_get());
    EXPECT_EQ(scheduler_global(), scheduler_set(s.get()));
    EXPECT_EQ(s.get(), scheduler_get());
    std::async(std::launch::async, [&] {
        EXPECT_EQ(scheduler_global(), scheduler_get());
    }).get();
    s.reset();  // freeing the current scheduler clears it
    EXPECT_EQ(scheduler_global(), scheduler_get());
}

TEST_F(ClockTest, ObjectInheritsItsPatchersScheduler)
{
    Scheduler s(scheduler_new());
    auto *patcher = static_cast<t_object *>(object_alloc(plain_class()));
    auto *x = static_cast<t_object *>(object_alloc(plain_class()));
    auto *loner = static_cast<t_object *>(object_alloc(plain_class()));
    object_obex_store(patcher, gensym("#S"), reinterpret_cast<t_object *>(s.get()));
    object_obex_store(x, gensym("#P"), patcher);
    t_object *own = nullptr;
    object_obex_lookup(x, gensym("#S"), &own);
    EXPECT_EQ(nullptr, own);  // nothing of its own yet
    EXPECT_EQ(s.get(), scheduler_fromobject(x));
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("#S"), &own));
    EXPECT_EQ(reinterpret_cast<t_object *>(s.get()), own);
    EXPECT_EQ(scheduler_global(), scheduler_fromobject(loner));
    EXPECT_EQ(scheduler_global(), scheduler_fromobject(nullptr));
    int not_an_object[16] = {};
    EXPECT_EQ(scheduler_global(),
              scheduler_fromobject(reinterpret_cast<t_object *>(not_an_object)));
    // A clock made for x lands on the patcher's scheduler.
    Clock c(clock_new(x, reinterpret_cast<method>(clock_fixture::record)));
    EXPECT_EQ(s.get(), c->scheduler);
    object_free(loner);
    object_free(x);
    object_free(patcher);
}

// The scheduler an object takes from its patcher stays its patcher's: freeing the object
// leaves it, and only the patcher that owns it frees it.
TEST_F(ClockTest, FreeingAnObjectLeavesTheSchedulerItInherited)
{
    auto *patcher = static_cast<t_object *>(object_alloc(plain_class()));
    t_scheduler *s = scheduler_new();
    ASSERT_NE(nullptr, s);
    object_attr_setobj(s, gensym("owner"), patcher);
    object_obex_storeflags(patcher, gensym("#S"), reinterpret_cast<t_object *>(s),
                           ZOL_OBJ_FLAG_REF);
    for (int i = 0; i < 2; ++i) {  // the second object finds the scheduler as the first left it
        SCOPED_TRACE(i);
        auto *x = static_cast<t_object *>(object_alloc(plain_class()));
        object_obex_store(x, gensym("#P"), patcher);
        ASSERT_EQ(s, scheduler_fromobject(x));
        EXPECT_EQ(nullptr, scheduler_ownedby(x));
        object_free(x);
        ASSERT_FALSE(object_isnogood(s));
        int tag = 0;
        Clock c(make(&tag, s));
        clock_fset(c.get(), 1.0);
        EXPECT_EQ(1, scheduler_run(s, 5.0));
        ASSERT_EQ(1u, calls.size());
        calls.clear();
    }
    EXPECT_EQ(s, scheduler_ownedby(patcher));
    object_free(patcher);
    EXPECT_TRUE(object_isnogood(s));
}

// The tick lock a box's cords and free take: its own scheduler's, else its patcher's, and the
// global region (null) when that scheduler is chained or there is none, or what names it is
// not a live object. A table set from outside keeps the patcher in the table alone.
TEST_F(ClockTest, TickLockComesFromTheOwnOrThePatchersScheduler)
{
    Scheduler own(scheduler_new()), inherited(scheduler_new()), chained(scheduler_new());
    ASSERT_TRUE(own && inherited && chained);
    scheduler_setchaintoglobal(chained.get(), 1);
    auto fresh = [] { return static_cast<t_object *>(object_alloc(plain_class())); };
    auto as_object = [](const Scheduler &s) { return reinterpret_cast<t_object *>(s.get()); };
    t_object *with_scheduler = fresh(), *without_scheduler = fresh(), *chained_patcher = fresh();
    // Of a size of its own, so that no object made below takes its place.
    static t_class *gone_class = test_class_new("schedtest_gone", 4 * sizeof(t_plain) + 64);
    auto *gone = static_cast<t_object *>(object_alloc(gone_class));
    object_obex_store(with_scheduler, gensym("#S"), as_object(inherited));
    object_obex_store(chained_patcher, gensym("#S"), as_object(chained));
    object_free(gone);  // named below, never read through
    struct Case {
        const char *label;
        t_object *scheduler;  // stored as "#S", or null
        t_object *patcher;    // stored as "#P", or null
        bool outside;         // the patcher goes into a table set from outside
        t_critical expected;
    };
    const Case cases[] = {
        {"no obex", nullptr, nullptr, false, nullptr},
        {"its own", as_object(own), nullptr, false, own->tick_lock},
        {"its own before its patcher's", as_object(own), with_scheduler, false, own->tick_lock},
        {"its own chained", as_object(chained), nullptr, false, nullptr},
        {"its patcher's", nullptr, with_scheduler, false, inherited->tick_lock},
        {"its patcher has none", nullptr, without_scheduler, false, nullptr},
        {"its patcher's chained", nullptr, chained_patcher, false, nullptr},
        {"its patcher is gone", nullptr, gone, false, nullptr},
        {"its own is gone", gone, with_scheduler, false, inherited->tick_lock},
        {"a table from outside", nullptr, with_scheduler, true, inherited->tick_lock},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        t_object *x = fresh();
        if (k.outside) {
            t_hashtab *table = hashtab_new(7);
            ASSERT_EQ(ZOL_ERR_NONE, object_obex_set(x, table));
            hashtab_store(table, gensym("#P"), k.patcher);
        } else {
            if (k.scheduler) object_obex_store(x, gensym("#S"), k.scheduler);
            if (k.patcher) object_obex_store(x, gensym("#P"), k.patcher);
        }
        EXPECT_EQ(k.expected, scheduler_ticklockof_live(x));
        EXPECT_EQ(k.expected, scheduler_ticklockof(x));
        object_free(x);
    }
    EXPECT_EQ(nullptr, scheduler_ticklockof(nullptr));
    object_free(chained_patcher);
    object_free(without_scheduler);
    object_free(with_scheduler);
}

TEST_F(ClockTest, RunWhileAnotherThreadRunsDoesNothing)
{
    Scheduler s(scheduler_new());
    int tag = 0;
    Clock c(make(&tag, s.get()));
    clock_fset(c.get(), 1.0);
    std::promise<void> held, release;
    std::thread holder([&] {
        critical_enter(s->tick_lock);
        held.set_value();
        release.get_future().wait();
        critical_exit(s->tick_lock);
    });
    held.get_future().wait();
    EXPECT_EQ(0, scheduler_run(s.get(), 5.0));
    EXPECT_TRUE(calls.empty());
    release.set_value();
    holder.join();
    EXPECT_EQ(1, scheduler_run(s.get(), 5.0));
    EXPECT_EQ(1u, calls.size());
}

struct RunSeen {
    t_scheduler *current;
    double time;
    double current_time;  // of the thread's current scheduler
};
std::vector<RunSeen> run_seen;

void record_run(void *)
{
    double time = 0.0;
    clock_getftime(&time);
    run_seen.push_back({scheduler_get(), time, scheduler_currenttime()});
}

TEST_F(ClockTest, RunOnItsOwnThreadMakesTheSchedulerCurrent)
{
    Scheduler s(scheduler_new());
    run_seen.clear();
    std::vector<Clock> clocks;
    const double times[] = {110.0, 120.0, 135.0};
    for (double time : times) {
        clocks.emplace_back(clock_new_withscheduler(nullptr, reinterpret_cast<method>(record_run),
                                                    s.get()));
        clock_fset(clocks.back().get(), time);
    }
    scheduler_settime(s.get(), 100.0);
    t_scheduler *after = nullptr;
    int32_t marked = 0;
    std::thread([&] {
        scheduler_run(s.get(), 140.0);
        after = scheduler_get();
        marked = isr();
    }).join();
    ASSERT_EQ(3u, run_seen.size());
    for (size_t i = 0; i < run_seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.get(), run_seen[i].current);
        EXPECT_EQ(times[i], run_seen[i].time);  // each runs at its own time, not the run's
        EXPECT_EQ(times[i], run_seen[i].current_time);
    }
    EXPECT_EQ(scheduler_global(), after);  // the thread's previous scheduler comes back
    EXPECT_NE(0, marked);                  // a thread that runs a scheduler is a timer thread
    EXPECT_EQ(140.0, s->time);
}

TEST_F(ClockTest, RunIsThrottledAndALeftoverClockSeesTheRunsTime)
{
    Scheduler s(scheduler_new());
    run_seen.clear();
    std::vector<Clock> clocks;
    for (double time : {10.0, 20.0, 30.0}) {
        clocks.emplace_back(clock_new_withscheduler(nullptr, reinterpret_cast<method>(record_run),
                                                    s.get()));
        clock_fset(clocks.back().get(), time);
    }
    sched_setpollthrottle(2, nullptr);
    auto run = [&](double until) {
        std::thread([&] { scheduler_run(s.get(), until); }).join();
    };
    run(100.0);
    ASSERT_EQ(2u, run_seen.size());
    EXPECT_EQ(10.0, run_seen[0].time);
    EXPECT_EQ(20.0, run_seen[1].time);
    EXPECT_EQ(30.0, scheduler_nexttime(s.get()));
    run(100.0);  // left over: now 70 ms behind the scheduler's time, beyond the slop
    ASSERT_EQ(3u, run_seen.size());
    EXPECT_EQ(100.0, run_seen[2].time);
}

// What a clock fired by a run sees of the time of the scheduler run and of the global one.
struct TimesSeen {
    double run;
    double global;
};
std::vector<TimesSeen> times_seen;
t_scheduler *scheduler_running = nullptr;

void record_times(void *)
{
    times_seen.push_back({sched_time_load(scheduler_running->time),
                          sched_time_load(scheduler_global()->time)});
}

// A run sets the time of the scheduler it runs to each clock's time, whether that scheduler has
// its own list or fires the global one; the global scheduler's time is left as it was.
TEST_F(ClockTest, RunSetsOnlyTheRunSchedulersTimeAsEachClockFires)
{
    for (bool chained : {false, true}) {
        SCOPED_TRACE(chained ? "chained" : "own list");
        Scheduler s(scheduler_new());
        ASSERT_NE(nullptr, s);
        if (chained) scheduler_setchaintoglobal(s.get(), 1);
        scheduler_running = s.get();
        times_seen.clear();
        const double global_before = sched_time_load(scheduler_global()->time);
        const double start = chained ? base : 0.0;
        const double offsets[] = {10.0, 20.0, 35.0};
        std::vector<Clock> clocks;
        for (double offset : offsets) {
            clocks.emplace_back(clock_new_withscheduler(
                nullptr, reinterpret_cast<method>(record_times), s.get()));
            clock_fset(clocks.back().get(), start + offset);
        }
        std::thread([&] { scheduler_run(s.get(), start + 40.0); }).join();
        ASSERT_EQ(std::size(offsets), times_seen.size());
        for (size_t i = 0; i < times_seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(start + offsets[i], times_seen[i].run);
            EXPECT_EQ(global_before, times_seen[i].global);
        }
        EXPECT_EQ(start + 40.0, sched_time_load(s->time));
        EXPECT_EQ(global_before, sched_time_load(scheduler_global()->time));
        if (chained) scheduler_setchaintoglobal(s.get(), 0);
    }
}

TEST_F(ClockTest, AFreshSchedulerTakesTheGlobalTimeInsideATick)
{
    static t_scheduler *fresh = nullptr;
    static double seen = 0.0;
    Scheduler s(scheduler_new());
    scheduler_setchaintoglobal(s.get(), 1);  // so that the main-thread tick counts as inside
    fresh = s.get();
    auto probe = [](void *) { scheduler_gettime(fresh, &seen); };
    void (*function)(void *) = probe;
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(function),
                                    scheduler_global()));
    clock_fset(c.get(), base + 4.0);
    EXPECT_EQ(0.0, s->time);
    tick(base + 4.0);
    EXPECT_EQ(base + 4.0, seen);
    EXPECT_EQ(base + 4.0, s->time);
    scheduler_setchaintoglobal(s.get(), 0);
}

TEST_F(ClockTest, DumpPostsTheGlobalTimeAndClocksInListOrder)
{
    tick(1234.56789);
    int tags[3] = {};
    Clock late(make(&tags[0])), early(make(&tags[1])), offset(make(&tags[2]));
    clock_fset(late.get(), 2000.0);
    clock_fset(early.get(), 1500.25);
    clock_fset2(offset.get(), 1500.25, 0.5);
    ConsoleCapture console;
    scheduler_dump();
    std::vector<std::string> texts;
    for (const auto &line : console.lines()) texts.push_back(line.text);
    const std::vector<std::string> want = {
        "time 1234.5679",
        "  1: t  1500.25  1500.25",
        "  2: t  1500.75  1500.25",
        "  3: t  2000.00  2000.00",
    };
    EXPECT_EQ(want, texts);
    clock_unset(late.get());
    clock_unset(early.get());
    clock_unset(offset.get());
    console.clear();
    scheduler_dump();
    EXPECT_EQ(1u, console.lines().size());  // the time alone
}

TEST_F(ClockTest, NoSchedulerIsNoServiceAndNoTime)
{
    EXPECT_EQ(0, scheduler_run(nullptr, 5.0));
    int not_a_scheduler[32] = {};
    EXPECT_EQ(0, scheduler_run(reinterpret_cast<t_scheduler *>(not_a_scheduler), 5.0));
    scheduler_shift(nullptr, 10.0);
    scheduler_setchaintoglobal(nullptr, 1);
    EXPECT_EQ(0, scheduler_getchaintoglobal(nullptr));
    scheduler_gettime(scheduler_global(), nullptr);
    double time = -1.0;
    scheduler_estimatetime(nullptr, &time);  // the global logical time
    EXPECT_EQ(scheduler_global()->time, time);
    int tag = 0;
    Clock loose(clock_new(&tag, reinterpret_cast<method>(clock_fixture::record)));
    EXPECT_EQ(scheduler_global(), loose->scheduler);  // not an object: no owner, global
    EXPECT_EQ(nullptr, loose->owner);
}

TEST_F(ClockTest, RunOnAnAudioThreadPutsTheAudioTimeBack)
{
    Scheduler s(scheduler_new());
    run_seen.clear();
    Clock c(clock_new_withscheduler(nullptr, reinterpret_cast<method>(record_run), s.get()));
    clock_fset(c.get(), 30.0);
    scheduler_settime(s.get(), 20.0);
    scheduler_setaudioschedulertime(s.get(), 5.0);
    std::thread([&] {
        scheduler_set(s.get());
        systhread_markasaudiothread_begin();
        scheduler_run(s.get(), 40.0);
        systhread_markasaudiothread_end();
    }).join();
    ASSERT_EQ(1u, run_seen.size());
    EXPECT_EQ(30.0, run_seen[0].time);  // the audio time followed the clock
    EXPECT_EQ(5.0, s->audio_time);       // and is back as it was before the run
    EXPECT_EQ(40.0, s->time);
}

TEST_F(ClockTest, AudioTimesOfAChainedSchedulerAreTheGlobals)
{
    Scheduler s(scheduler_new());
    scheduler_setchaintoglobal(s.get(), 1);
    scheduler_setaudioschedulertime(s.get(), 321.0);
    EXPECT_EQ(321.0, scheduler_global()->audio_time);
    EXPECT_EQ(0.0, s->audio_time);
    double got = 0.0;
    scheduler_getaudioschedulertime(s.get(), &got);
    EXPECT_EQ(321.0, got);
    scheduler_setaudioschedulertime(s.get(), 0.0);  // unset: the scheduler's time instead
    double estimate = 0.0;
    scheduler_gettime(s.get(), &estimate);
    got = -1.0;
    scheduler_getaudioschedulertime(s.get(), &got);
    EXPECT_EQ(estimate, got);
    scheduler_setchaintoglobal(s.get(), 0);
}

TEST_F(ClockTest, TimesOfASchedulerAndItsAudioTime)
{
    Scheduler s(scheduler_new());
    scheduler_settime(s.get(), 42.0);
    double audio = -1.0;
    scheduler_getaudioschedulertime(nullptr, &audio);
    EXPECT_EQ(-1.0, audio);  // a null scheduler leaves it alone
    scheduler_setaudioschedulertime(s.get(), 7.0);
    scheduler_getaudioschedulertime(s.get(), &audio);
    EXPECT_EQ(7.0, audio);
    scheduler_settime(nullptr, base + 3.0);
    EXPECT_EQ(base + 3.0, sched_gettakeovertime());
    EXPECT_EQ(base + 3.0, scheduler_global()->time);
}

}  // namespace

}  // namespace scheduler_test
}  // namespace
