// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's scheduler settings: the values start-up leaves, each setter with its range
   and what its query then answers, the timer's time base, overdrive with and without an audio
   engine's takeover, the holds code takes on overdrive and the menu items they grey, and the
   scheduler messages accepted and ignored. */
#include "app/shell/receiver/receiver_replies.h"
#include "support/console_capture.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_systimer.h"
#include "zol_windows.h"

namespace {
namespace receiver_scheduler_test {

using namespace receiver_replies;

class ReceiverScheduler : public ReceiverReplies {
protected:
    void SetUp() override
    {
        ReceiverReplies::SetUp();
        if (!jcommand_lookup(overdrive)) jcommand_make(overdrive, 0);
        timer_time = systimer_gettime();
        takeover = sched_gettakeover();
    }
    void TearDown() override
    {
        ReceiverReplies::TearDown();
        if (!takeover) sched_set_takeover(0);
        systimer_settime(timer_time);
    }
    void lock(t_ptr_int n)
    {
        object_method(zol_receiver(), gensym("lockoverdrive"), reinterpret_cast<void *>(n));
    }
    void unlock(t_ptr_int n)
    {
        object_method(zol_receiver(), gensym("unlockoverdrive"), reinterpret_cast<void *>(n));
    }
    int32_t check_mark()
    {
        int32_t state = -1;
        jmenu_command_getstate(overdrive, &state);
        return state;
    }
    t_symbol *overdrive = gensym("overdrive");
    double timer_time = 0.0;
    int32_t takeover = 0;
};

TEST_F(ReceiverScheduler, StartUpValues)
{
    struct Case { const char *query; Reply want; };
    const Case cases[] = {
        {"getqueuethrottle", {"int", 100}},  {"getpollthrottle", {"int", 40}},
        {"getsysqelemthrottle", {"int", 1000}}, {"getslop", {"float", 25.0}},
        {"sendinterval", {"float", 1.0}},    {"geteventinterval", {"int", 2}},
        {"checkpreempt", {"int", 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(std::vector<Reply>{c.want}, ask(c.query));
    }
    EXPECT_EQ(0, sched_getoverdrive());
    EXPECT_EQ(0, overdrive_lockcount());
}

// Each row sends one message, then asks; "keep" wants the answer the query gave before.
TEST_F(ReceiverScheduler, SettersThenQueries)
{
    struct Case {
        const char *selector;
        t_atom argument;
        const char *query;
        Reply want;
        bool keep;
    };
    const Case cases[] = {
        {"setqueuethrottle", long_atom(0), "getqueuethrottle", {}, true},
        {"setqueuethrottle", long_atom(-5), "getqueuethrottle", {}, true},
        {"setqueuethrottle", long_atom(7), "getqueuethrottle", {"int", 7}, false},
        {"setqueuethrottle", float_atom(9.8), "getqueuethrottle", {"int", 9}, false},
        {"setpollthrottle", long_atom(0), "getpollthrottle", {}, true},
        {"setpollthrottle", long_atom(-1), "getpollthrottle", {}, true},
        {"setpollthrottle", long_atom(12), "getpollthrottle", {"int", 12}, false},
        {"setsysqelemthrottle", long_atom(-1), "getsysqelemthrottle", {}, true},
        {"setsysqelemthrottle", long_atom(500), "getsysqelemthrottle", {"int", 500}, false},
        {"setslop", float_atom(0.5), "getslop", {}, true},
        {"setslop", float_atom(0.0), "getslop", {}, true},
        {"setslop", long_atom(1), "getslop", {"float", 1.0}, false},
        {"setslop", float_atom(30.5), "getslop", {"float", 30.5}, false},
        {"interval", long_atom(25), "sendinterval", {}, true},
        {"interval", float_atom(0.5), "sendinterval", {}, true},
        {"interval", float_atom(20.5), "sendinterval", {}, true},
        {"interval", long_atom(20), "sendinterval", {"float", 20.0}, false},
        {"interval", float_atom(2.5), "sendinterval", {"float", 2.5}, false},
        {"seteventinterval", long_atom(0), "geteventinterval", {}, true},
        {"seteventinterval", long_atom(-4), "geteventinterval", {}, true},
        {"seteventinterval", long_atom(5), "geteventinterval", {"int", 5}, false},
        {"preempt", long_atom(3), "checkpreempt", {"int", 1}, false},
        {"preempt", long_atom(0), "checkpreempt", {"int", 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + atom_string(&c.argument));
        std::vector<Reply> earlier = ask(c.query);
        ASSERT_EQ(1u, earlier.size());
        send(c.selector, {c.argument});
        std::vector<Reply> got = ask(c.query);
        EXPECT_EQ(std::vector<Reply>{c.keep ? earlier[0] : c.want}, got);
        settings_restore(before);
    }
}

TEST_F(ReceiverScheduler, EventIntervalReachesTheMainLoop)
{
    send("seteventinterval", {long_atom(9)});
    EXPECT_EQ(9, object_attr_getlong(zol_receiver(), gensym("eventinterval")));
}

TEST_F(ReceiverScheduler, SetMovesTheTimersTimeBase)
{
    double before_set = systimer_hirestime();
    send("set", {float_atom(5000.0)});
    double time = systimer_gettime();
    double after = systimer_hirestime();
    EXPECT_LE(5000.0, time);
    EXPECT_LE(time, 5000.0 + (after - before_set));
}

TEST_F(ReceiverScheduler, PreemptSetsTheAttributeTheSchedulerAndTheCheckMark)
{
    t_object *x = zol_receiver();
    send("preempt", {long_atom(1)});
    EXPECT_EQ(1, object_attr_getlong(x, overdrive));
    EXPECT_EQ(1, sched_getoverdrive());
    EXPECT_EQ(1, check_mark());
    EXPECT_EQ(1, jmenu_command_isenabled(overdrive));
    // Set as the preference: the same handler runs.
    object_attr_setlong(x, overdrive, 0);
    EXPECT_EQ(0, sched_getoverdrive());
    EXPECT_EQ(0, check_mark());
    EXPECT_EQ((std::vector<Reply>{{"int", 0}}), ask("checkpreempt"));
}

TEST_F(ReceiverScheduler, OutsideTakeoverTheTimerIsLeftAlone)
{
    ASSERT_EQ(0, sched_gettakeover());
    ASSERT_EQ(1, systimer_isarmed());
    uint32_t generation = systimer_generation();
    send("preempt", {long_atom(1)});
    send("preempt", {long_atom(0)});
    EXPECT_EQ(1, systimer_isarmed());
    EXPECT_EQ(generation, systimer_generation());  // never stopped
}

TEST_F(ReceiverScheduler, DuringTakeoverOverdriveStopsTheTimerAndRestartsItWhereItWas)
{
    ASSERT_EQ(0, sched_getoverdrive());
    sched_set_takeover(1);
    ASSERT_EQ(1, systimer_isarmed());  // overdrive off: the timer goes on during takeover
    double before_stop = systimer_gettime();
    send("preempt", {long_atom(1)});
    EXPECT_EQ(0, systimer_isarmed());
    double remembered = sched_gettakeovertime();
    EXPECT_LE(before_stop, remembered);
    EXPECT_LE(remembered, systimer_gettime());

    // The engine drives the time on meanwhile; the timer picks up from there.
    sched_settakeovertime(123456.0);
    double before_start = systimer_hirestime();
    send("preempt", {long_atom(0)});
    double time = systimer_gettime();
    double after = systimer_hirestime();
    EXPECT_EQ(1, systimer_isarmed());
    EXPECT_LE(123456.0, time);
    EXPECT_LE(time, 123456.0 + (after - before_start));

    // The same state again touches nothing.
    uint32_t generation = systimer_generation();
    send("preempt", {long_atom(0)});
    EXPECT_EQ(generation, systimer_generation());
    sched_set_takeover(0);
}

TEST_F(ReceiverScheduler, HoldsOnOverdrive)
{
    // A hold asking for off while overdrive is on and no hold is taken: off, on saved.
    send("preempt", {long_atom(1)});
    lock(0);
    EXPECT_EQ(0, sched_getoverdrive());
    EXPECT_EQ(1, overdrive_lockcount());
    EXPECT_EQ(0, jmenu_command_isenabled(overdrive));
    // checkpreempt answers the preference value, which the hold changed, not the hold count.
    EXPECT_EQ((std::vector<Reply>{{"int", 0}}), ask("checkpreempt"));
    unlock(0);
    EXPECT_EQ(1, sched_getoverdrive());
    EXPECT_EQ(0, overdrive_lockcount());
    EXPECT_EQ(1, jmenu_command_isenabled(overdrive));

    // A nested hold asking for off after one asking for on keeps overdrive on.
    send("preempt", {long_atom(0)});
    lock(1);
    EXPECT_EQ(1, sched_getoverdrive());
    lock(0);
    EXPECT_EQ(1, sched_getoverdrive());
    EXPECT_EQ(2, overdrive_lockcount());
    EXPECT_EQ(0, jmenu_command_isenabled(overdrive));
    // Giving one back with a nonzero argument while on turns it off; the other holds.
    unlock(1);
    EXPECT_EQ(0, sched_getoverdrive());
    EXPECT_EQ(0, jmenu_command_isenabled(overdrive));
    unlock(0);
    EXPECT_EQ(0, overdrive_lockcount());
    EXPECT_EQ(1, jmenu_command_isenabled(overdrive));
}

// The release that gives back the last hold restores the state saved by the first, whatever
// its own argument asks.
TEST_F(ReceiverScheduler, LastReleaseRestoresTheSavedState)
{
    struct Case { int32_t start; t_ptr_int first, second, release, last; };
    const Case cases[] = {
        {1, 0, 1, 1, 0}, {1, 0, 1, 0, 1}, {0, 1, 0, 1, 0},
        {0, 1, 0, 0, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << c.first << c.second << c.release
                                        << c.last);
        send("preempt", {long_atom(c.start)});
        lock(c.first);
        lock(c.second);
        unlock(c.release);
        unlock(c.last);
        EXPECT_EQ(0, overdrive_lockcount());
        EXPECT_EQ(c.start, sched_getoverdrive());
        EXPECT_EQ(c.start, overdrive_getpreference());
        EXPECT_EQ(c.start, check_mark());
    }
}

// A release without a hold used to wrap the count to 255 and grey the items for good.
TEST_F(ReceiverScheduler, ReleaseWithoutAHoldChangesNothing)
{
    for (int32_t start : {0, 1}) {
        SCOPED_TRACE(start);
        send("preempt", {long_atom(start)});
        unlock(1);
        unlock(0);
        EXPECT_EQ(0, overdrive_lockcount());
        EXPECT_EQ(start, sched_getoverdrive());
        EXPECT_EQ(1, jmenu_command_isenabled(overdrive));
        lock(start);
        EXPECT_EQ(0, jmenu_command_isenabled(overdrive));
        unlock(0);
        EXPECT_EQ(1, jmenu_command_isenabled(overdrive));
    }
}

// Nested holds past what the count can hold keep it at its greatest value: a wrap to 0 would
// read as no hold, save the held state as the one to restore and bring the items back.
TEST_F(ReceiverScheduler, HoldsPastTheCountsRangeNeverReadAsNone)
{
    constexpr int holds = 300;
    send("preempt", {long_atom(0)});
    for (int i = 0; i < holds; ++i) lock(1);
    EXPECT_EQ(255, overdrive_lockcount());
    EXPECT_EQ(1, sched_getoverdrive());
    EXPECT_EQ(0, jmenu_command_isenabled(overdrive));
    int given_back = 0;
    while (overdrive_lockcount() > 0 && given_back < holds) {
        unlock(0);
        ++given_back;
        if (overdrive_lockcount() > 0) {
            EXPECT_EQ(1, sched_getoverdrive());
        }
    }
    EXPECT_EQ(255, given_back);
    EXPECT_EQ(0, sched_getoverdrive());  // the state the first hold saved
    EXPECT_EQ(1, jmenu_command_isenabled(overdrive));
    unlock(0);  // one more than the count held: nothing
    EXPECT_EQ(0, overdrive_lockcount());
    EXPECT_EQ(0, sched_getoverdrive());
}

TEST_F(ReceiverScheduler, AcceptedAndIgnored)
{
    const std::vector<t_atom> some = {sym_atom("a"), long_atom(1), float_atom(2.5)};
    std::vector<Message> cases = {
        {"start", {}}, {"stop", {}}, {"stop", {long_atom(1)}}, {"granularity", {long_atom(5)}},
        {"write", {long_atom(1)}}, {"int", {long_atom(3)}}, {"v2", {}}, {"optionsdirty", {}},
        {"traceautostep", {long_atom(1)}},
    };
    for (const char *name : {"zol", "vyx", "dsp", "traceenable", "tracedisable", "tracestep",
                             "tracecontinue", "traceabort", "tracepause"}) {
        cases.push_back({name, some});
        cases.push_back({name, {}});
    }
    expect_ignored(cases);
}

}  // namespace receiver_scheduler_test
}  // namespace
