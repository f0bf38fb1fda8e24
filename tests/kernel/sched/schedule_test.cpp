// SPDX-License-Identifier: GPL-3.0-or-later
/* Scheduled calls and schedule queues, driven by ticks at chosen times: when each variant runs,
   the atoms it sees, owners whose free drops the call and its record, calls on the owner's own
   scheduler, the deferred variants on and off the main thread, and the 32-value queue. */
#include <future>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "support/clock_fixture.h"
#include "support/queue_fixture.h"
#include "support/test_class.h"

namespace {
namespace schedule_test {

namespace {

using clock_fixture::Clock;
using clock_fixture::ClockTest;
using clock_fixture::Scheduler;

// The object header comes first, so a pointer to the whole struct can be used as the t_object
// pointer that the tests pass as owner.
struct t_owner {
    t_object ob;
};

// The static local registers the class on the first call only; later tests get the same class
// back.
t_class *owner_class()
{
    static t_class *c = test_class_new("scheduletest_owner", sizeof(t_owner));
    return c;
}

// What one scheduled call saw, copied by value so that it can be checked after the tick has ended
// and the atoms passed to the call are gone.
struct Call {
    t_object *owner;
    std::string selector;
    std::vector<t_atom_long> values;
    double time;     /* logical time during the call */
    bool in_tick;
};
std::vector<Call> calls;

// Appends one entry per call, so the size of the list is the number of runs and its order the
// order of runs. A null selector becomes an empty string. Time and tick state are read here
// because they only have meaning while the call is running.
void record_call(t_object *owner, t_symbol *s, t_atom_long ac, t_atom *av)
{
    Call call{owner, s ? s->s_name : "", {}, clock_getftime(nullptr), sched_isinpoll() != 0};
    for (t_atom_long i = 0; i < ac; ++i) call.values.push_back(atom_getlong(av + i));
    calls.push_back(call);
}

method recorder()
{
    return reinterpret_cast<method>(record_call);
}

class ScheduleTest : public ClockTest {
protected:
    // The base fixture goes first here and last in TearDown, so the list is emptied while the
    // clock fixture is set up.
    void SetUp() override
    {
        ClockTest::SetUp();
        calls.clear();
    }
    void TearDown() override
    {
        calls.clear();
        ClockTest::TearDown();
    }
};

TEST_F(ScheduleTest, EachVariantRunsWhenDue)
{
    // The lambdas capture nothing, which lets them convert to the plain function pointer; the
    // start time reaches them as an argument instead. A negative first_tick means the call is due
    // at once and there is no earlier tick to try.
    struct Case {
        const char *name;
        void (*set)(double base);
        double first_tick;  /* ms after base: not yet due */
        double due_tick;    /* ms after base: due */
    };
    const Case cases[] = {
        {"schedule 5 ms in the past",
         [](double b) {
             schedule(nullptr, recorder(), static_cast<int32_t>(b) - 5, nullptr, 0, nullptr);
         },
         -1.0, 0.0},
        {"schedulef in the past",
         [](double b) { schedulef(nullptr, recorder(), b - 0.5, nullptr, 0, nullptr); }, -1.0, 0.0},
        {"schedule ahead",
         [](double b) {
             // The integer variant takes whole milliseconds, so the cast drops any fraction of the
             // start time. The ticks at 9 and 10 allow for that: with a fraction of 0.5 the call
             // would be due 9.5 ms after the start, still between them.
             schedule(nullptr, recorder(), static_cast<int32_t>(b) + 10, nullptr, 0, nullptr);
         },
         9.0, 10.0},
        {"schedule_delay negative",
         [](double) { schedule_delay(nullptr, recorder(), -3, nullptr, 0, nullptr); }, -1.0, 0.0},
        {"schedule_delay 20",
         [](double) { schedule_delay(nullptr, recorder(), 20, nullptr, 0, nullptr); }, 19.5, 20.0},
        {"schedule_fdelay 2.5",
         [](double) { schedule_fdelay(nullptr, recorder(), 2.5, nullptr, 0, nullptr); }, 2.0, 2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A step of 1000 ms exceeds the furthest tick of any case, 20 + 100 = 120 ms after its
        // start, so time only moves forward from case to case.
        double at = clock_fixture::fake_now += 1000.0;
        tick(at);  // logical time and estimate both at "at"
        c.set(at);
        if (c.first_tick >= 0.0) {
            tick(at + c.first_tick);
            EXPECT_TRUE(calls.empty());
        }
        tick(at + c.due_tick);
        ASSERT_EQ(1u, calls.size());
        EXPECT_TRUE(calls[0].in_tick);
        tick(at + c.due_tick + 100.0);
        EXPECT_EQ(1u, calls.size());  // once only
        // -1 is the answer when no clock is pending, so a call that has run leaves nothing behind
        // in the scheduler.
        EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    }
}

TEST_F(ScheduleTest, TheCallSeesTheAtomsAsTheyWereWhenScheduled)
{
    t_atom av[3];
    atom_setlong(av, 1);
    atom_setlong(av + 1, 2);
    atom_setlong(av + 2, 3);
    auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
    schedule_delay(owner, recorder(), 5, gensym("numbers"), 3, av);
    // First and last atoms change between scheduling and the tick. Had only the pointer been kept,
    // the call would see 100, 2, 300 instead of 1, 2, 3.
    atom_setlong(av, 100);  // the caller's array changes afterwards
    atom_setlong(av + 2, 300);
    tick(base + 5.0);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(owner, calls[0].owner);
    EXPECT_EQ("numbers", calls[0].selector);
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 3}), calls[0].values);
    EXPECT_EQ(base + 5.0, calls[0].time);
    object_free(owner);
}

TEST_F(ScheduleTest, FreeingTheOwnerDropsTheCallAndItsRecord)
{
    for (bool own_scheduler : {false, true}) {
        SCOPED_TRACE(own_scheduler ? "on the owner's own scheduler" : "on the global scheduler");
        calls.clear();
        // Declared before the owners, so it is destroyed after both have been freed in the loop
        // body. It holds null in the global case.
        Scheduler s(own_scheduler ? scheduler_new() : nullptr);
        t_scheduler *on = own_scheduler ? s.get() : scheduler_global();
        auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
        auto *other = static_cast<t_object *>(object_alloc(owner_class()));
        if (own_scheduler) {
            // The scheduler stored under this symbol is the one that the owner's scheduled calls
            // go to; without it they land on the global scheduler.
            object_obex_store(owner, gensym("#S"), reinterpret_cast<t_object *>(on));
            object_obex_store(other, gensym("#S"), reinterpret_cast<t_object *>(on));
            scheduler_settime(on, base);
            scheduler_run(on, base);  // its logical time and estimate at base
        }
        t_atom av[2];
        atom_setlong(av, 4);
        atom_setlong(av + 1, 5);
        schedule_delay(owner, recorder(), 10, gensym("dropped"), 2, av);
        // Must be read before the second call is scheduled: with a single clock pending, the first
        // in the list has to be the owner's.
        ASSERT_NE(nullptr, on->clocks.first);
        void *record = on->clocks.first->argument;
        EXPECT_EQ(1, schedule_isrecord(record));
        schedule_delay(other, recorder(), 10, gensym("kept"), 0, nullptr);
        object_free(owner);
        // The pointer is stale by now, so it serves only as a value to look up and its fields are
        // not read.
        EXPECT_EQ(0, schedule_isrecord(record));  // freed with its atoms and clock
        if (own_scheduler) scheduler_run(on, base + 20.0);
        else tick(base + 20.0);
        // Both calls were due at 10 ms and the run goes to 20, so a single entry shows that the
        // other was dropped and not merely late.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("kept", calls[0].selector);
        object_free(other);
    }
}

TEST_F(ScheduleTest, TheCallRunsOnTheOwnersScheduler)
{
    Scheduler s(scheduler_new());
    auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
    object_obex_store(owner, gensym("#S"), reinterpret_cast<t_object *>(s.get()));
    scheduler_settime(s.get(), 50.0);
    scheduler_run(s.get(), 50.0);  // its logical time and estimate at 50
    // Counts from the owner's scheduler, so it is due at 50 + 10 = 60 there, whatever the global
    // time is. The global tick far ahead must therefore leave it alone.
    schedule_delay(owner, recorder(), 10, gensym("own"), 0, nullptr);
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    tick(base + 1000.0);
    EXPECT_TRUE(calls.empty());
    scheduler_run(s.get(), 60.0);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(owner, calls[0].owner);
    object_free(owner);
}

TEST_F(ScheduleTest, BadArgumentsScheduleNothing)
{
    t_atom av[1];
    atom_setlong(av, 1);
    // A negative count with an array, then a count of 2 without one: both are refused before any
    // clock is set, as the -1 below shows.
    schedule_delay(nullptr, recorder(), 0, nullptr, -1, av);
    schedule_delay(nullptr, recorder(), 0, nullptr, 2, nullptr);
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    schedule_delay(nullptr, nullptr, 0, nullptr, 1, av);  // no function: runs nothing, frees
    tick(base + 1.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

TEST_F(ScheduleTest, DeferredOnTheMainThreadTheCallRunsWithinTheTick)
{
    t_atom av[1];
    atom_setlong(av, 8);
    schedule_defer(nullptr, recorder(), 5, gensym("main"), 1, av);
    // Due at the same time as the call before it; the checks below expect the two to run in the
    // order they were scheduled.
    schedule_fdefer(nullptr, recorder(), 5.0, gensym("main2"), 0, nullptr);
    tick(base + 5.0);  // the test's thread is the main thread
    ASSERT_EQ(2u, calls.size());
    EXPECT_TRUE(calls[0].in_tick);
    EXPECT_EQ((std::vector<t_atom_long>{8}), calls[0].values);
    EXPECT_EQ("main2", calls[1].selector);
}

TEST_F(ScheduleTest, DeferredOffTheMainThreadTheCallWaitsForTheQueue)
{
    // Empties the queue of anything left by earlier code, so that the later drain can only add
    // this test's call.
    queue_fixture::drain();
    t_atom av[2];
    atom_setlong(av, 6);
    atom_setlong(av + 1, 7);
    schedule_defer(nullptr, recorder(), 5, gensym("later"), 2, av);
    double at = base + 5.0;
    // Waiting on the future makes the tick finish before the list is read, so the emptiness check
    // is about deferral and not about timing.
    std::async(std::launch::async, [at] {
        double time = at;
        sched_tick(0, &time);  // as the timer thread would with overdrive on
    }).get();
    EXPECT_TRUE(calls.empty());
    queue_fixture::drain();
    ASSERT_EQ(1u, calls.size());
    // The tick only moved the call to the queue. It runs from the drain on the main thread,
    // outside any tick, and still has its own atoms 6 and 7.
    EXPECT_FALSE(calls[0].in_tick);
    EXPECT_EQ((std::vector<t_atom_long>{6, 7}), calls[0].values);
}

std::vector<t_atom_long> values;
t_schedule_queue *writing_queue = nullptr;  // written again from inside the drain

// 31 is the last of the values 0 to 31 that the tests write, so the extra value goes in while the
// final one of a full queue is being delivered.
void take_value(t_object *, t_atom_long value)
{
    values.push_back(value);
    if (writing_queue && value == 31) schedule_queue(writing_queue, 1000);
}

// A queue is an object, so it has to be released through object_free and not delete.
struct QueueFree {
    void operator()(t_schedule_queue *q) const { object_free(q); }
};
using ScheduleQueue = std::unique_ptr<t_schedule_queue, QueueFree>;

TEST_F(ScheduleTest, QueueHoldsThirtyTwoValues)
{
    values.clear();
    ScheduleQueue q(schedule_queue_new(nullptr, reinterpret_cast<method>(take_value)));
    ASSERT_NE(nullptr, q);
    for (t_atom_long i = 0; i < 32; ++i) EXPECT_EQ(0, schedule_queue(q.get(), i));
    // A full queue refuses the new value and keeps the old ones: the tick below delivers 0 to 31
    // in order, without 32.
    EXPECT_EQ(-1, schedule_queue(q.get(), 32));  // the 33rd
    EXPECT_TRUE(values.empty());
    tick(base);
    ASSERT_EQ(32u, values.size());
    for (t_atom_long i = 0; i < 32; ++i) EXPECT_EQ(i, values[static_cast<size_t>(i)]);
    EXPECT_EQ(0, schedule_queue(q.get(), 40));  // room again
    tick(base + 1.0);
    EXPECT_EQ(40, values.back());
}

TEST_F(ScheduleTest, ValueWrittenDuringADrainComesInTheNextDrain)
{
    values.clear();
    ScheduleQueue q(schedule_queue_new(nullptr, reinterpret_cast<method>(take_value)));
    writing_queue = q.get();
    for (t_atom_long i = 0; i < 32; ++i) ASSERT_EQ(0, schedule_queue(q.get(), i));
    // With a higher limit the clock set again by the write could be served in the same tick, and
    // 33 values would arrive at once instead of 32 and then 1.
    sched_setpollthrottle(1, nullptr);  // one drain per tick
    tick(base);
    EXPECT_EQ(32u, values.size());  // the drain stopped at 32
    tick(base + 1.0);
    ASSERT_EQ(33u, values.size());
    EXPECT_EQ(1000, values.back());
    // Cleared before the queue is freed at the end of the scope, so that take_value cannot write
    // to a queue that is gone, here or in a later test.
    writing_queue = nullptr;
}

TEST_F(ScheduleTest, FreeingAQueueDeliversWhatItHolds)
{
    values.clear();
    t_schedule_queue *q = schedule_queue_new(nullptr, reinterpret_cast<method>(take_value));
    schedule_queue(q, 5);
    schedule_queue(q, 6);
    // No tick has run since the two writes, so the values can only come from the free itself,
    // oldest first.
    object_free(q);
    EXPECT_EQ((std::vector<t_atom_long>{5, 6}), values);
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));  // its clock went with it
    // Memory that is not a queue gets the same -1 as a null pointer or a full queue, so callers
    // can't tell these cases apart by the result.
    int not_a_queue[16] = {};
    EXPECT_EQ(-1, schedule_queue(reinterpret_cast<t_schedule_queue *>(not_a_queue), 1));
    EXPECT_EQ(-1, schedule_queue(nullptr, 1));
}

}  // namespace

}  // namespace schedule_test
}  // namespace
