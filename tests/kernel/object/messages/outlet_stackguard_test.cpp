// SPDX-License-Identifier: GPL-3.0-or-later
/* The stack guard: a send loop that runs too deep stops, reports once and recovers. */
#include "inout_fixture.h"

#include <algorithm>
#include <deque>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/queue_fixture.h"
#include "support/test_class.h"
#include "zol_post.h"
#include "zol_systhread.h"
#include "support/sure_tick.h"

namespace {
namespace outlet_stackguard_test {

using namespace inout;

namespace {

const char *const overflow_text =
    "stack overflow -- outlets are disabled until this message is cleared";

/* The stack guard */

// The message is shown from the queue: each test runs the passes itself.
class StackGuard : public InOutTest {
protected:
    void SetUp() override
    {
        InOutTest::SetUp();
        sched_setwakehook(SCHED_WAKE_QUEUE, queue_fixture::wake_queue);
        queue_fixture::drain();
        patcher = keep(patcher_new_empty());
        ASSERT_NE(nullptr, patcher);
    }
    void TearDown() override
    {
        queue_fixture::drain();
        if (patcher) jpatcher_dismiss_obtrusive_error(patcher);
        InOutTest::TearDown();
        sched_setwakehook(SCHED_WAKE_QUEUE, nullptr);
    }
    Probe *member(const char *name)
    {
        Probe *x = probe(name);
        object_obex_store(x, gensym("#P"), patcher);
        x->feed = outlet_new(x, nullptr);
        return x;
    }
    size_t overflows(const ConsoleCapture &console) const { return console.count(overflow_text); }
    t_object *patcher = nullptr;
};

TEST_F(StackGuard, SelfFeedingChainStopsAndRecovers)
{
    for (const char *type : {"untyped", "int"}) {
        SCOPED_TRACE(type);
        Probe *x = member("loop");
        if (std::string(type) == "int") x->feed = intout(x);  // nested sends take the short way
        ASSERT_EQ(0, outlet_add(x->feed, x));
        ConsoleCapture console;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            probe_log.clear();
            outlet_int(x->feed, 0);
            EXPECT_GT(probe_log.size(), 100u);  // it went deep before the guard stopped it
            queue_fixture::drain();
            EXPECT_EQ(static_cast<size_t>(round + 1), overflows(console));
            EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));

            probe_log.clear();
            EXPECT_EQ(0, outlet_int(x->feed, 0));  // shut down until cleared
            EXPECT_TRUE(probe_log.empty());
            jpatcher_dismiss_obtrusive_error(patcher);
            EXPECT_EQ(0, jpatcher_getoutletsdisabled(patcher));
        }
        x->feed = nullptr;  // a plain send now: the chain is one step long
        Probe *y = probe("after");
        t_outlet *out = outlet_new(y, nullptr);
        ASSERT_EQ(0, outlet_add(out, x));
        probe_log.clear();
        EXPECT_EQ(1, outlet_int(out, 1));
        EXPECT_EQ(1u, probe_log.size());
        EXPECT_EQ(0, sendstate_overflows());
    }
}

// Each level sends to itself first and to a tail second: once the stack is exhausted, the one
// send that found it returns 0 and every enclosing send stops before its tail.
int32_t refused_sends = 0;

void *looper_int(Probe *x, t_atom_long n)
{
    if (!outlet_int(x->feed, n + 1)) ++refused_sends;
    return nullptr;
}

TEST_F(StackGuard, EnclosingSendsStopAfterTheirCurrentDelivery)
{
    static t_class *loopers = [] {
        t_class *made = class_new("tst_looper", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(made, as_method(looper_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = keep(static_cast<Probe *>(object_alloc(loopers)));
    object_obex_store(x, gensym("#P"), patcher);
    x->feed = outlet_new(x, nullptr);
    ASSERT_EQ(0, outlet_add(x->feed, probe("tail")));
    ASSERT_EQ(0, outlet_add(x->feed, x));  // served first
    refused_sends = 0;
    EXPECT_EQ(1, outlet_int(x->feed, 0));  // the outermost send did deliver
    EXPECT_EQ(1, refused_sends);
    EXPECT_TRUE(probe_log.empty());  // no level reached its tail
    queue_fixture::drain();
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflows());
}

// The same through a lone typed cord to itself, with the tail on an outlet of its own, and no
// patcher to shut down: the thread alone must keep every tail silent while it unwinds.
t_outlet *lone_tail = nullptr;

void *lone_looper_int(Probe *x, t_atom_long n)
{
    if (!outlet_int(x->feed, n + 1)) ++refused_sends;
    outlet_int(lone_tail, n);
    return nullptr;
}

TEST_F(StackGuard, UnwindingSilencesOtherOutletsOutsideAPatcher)
{
    static t_class *loopers = [] {
        t_class *made =
            class_new("tst_lone_looper", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(made, as_method(lone_looper_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = keep(static_cast<Probe *>(object_alloc(loopers)));
    x->feed = intout(x);
    lone_tail = intout(x);
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ASSERT_EQ(0, outlet_add(lone_tail, probe("tail")));
    refused_sends = 0;
    ConsoleCapture console;
    EXPECT_EQ(1, outlet_int(x->feed, 0));
    EXPECT_EQ(1, refused_sends);
    EXPECT_TRUE(probe_log.empty());  // no level reached its tail
    EXPECT_EQ(0, sendstate_overflows());
    probe_log.clear();
    EXPECT_EQ(1, outlet_int(lone_tail, 7));  // and the thread sends again afterwards
    EXPECT_EQ(std::vector<std::string>{"tail int 7 in 0 at 0"}, probe_log);
    lone_tail = nullptr;
}

// Two clocks due in one tick: the first feeds a loop in the patcher until the stack runs out,
// the second sends outside it. The overflow is over once the first clock's call returns.
t_outlet *clock_tail = nullptr;

void clock_feeds_loop(Probe *x)
{
    outlet_int(x->feed, 0);
}

void clock_sends_tail(Probe *)
{
    outlet_int(clock_tail, 7);
}

TEST_F(StackGuard, OverflowInAClockIsOverBeforeTheNextClockFires)
{
    Probe *x = member("loop");
    x->feed = intout(x);
    ASSERT_EQ(0, outlet_add(x->feed, x));
    Probe *outside = probe("outside");
    clock_tail = intout(outside);
    ASSERT_EQ(0, outlet_add(clock_tail, probe("tail")));
    t_clock *first = clock_new_withscheduler(x, as_method(clock_feeds_loop), scheduler_global());
    t_clock *second =
        clock_new_withscheduler(outside, as_method(clock_sends_tail), scheduler_global());
    ConsoleCapture console;
    double now = clock_getftime(nullptr) + 1.0;
    clock_fset(first, now);
    clock_fset(second, now);
    sure_tick(now);
    EXPECT_GT(probe_log.size(), 100u);
    ASSERT_FALSE(probe_log.empty());
    EXPECT_EQ("tail int 7 in 0 at 0", probe_log.back());
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));  // shut down when the call returned
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    probe_log.clear();
    EXPECT_EQ(1, outlet_int(clock_tail, 8));  // the thread sends on after the tick
    EXPECT_EQ(std::vector<std::string>{"tail int 8 in 0 at 0"}, probe_log);
    object_free(first);
    object_free(second);
    clock_tail = nullptr;
}

// A thread of its own, with a small stack: the guard measures that stack, not the main one.
TEST_F(StackGuard, ThreadWithASmallStackStopsInTime)
{
    Probe *x = member("loop");
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ConsoleCapture console;
    t_systhread thread = 0;
    ASSERT_EQ(ZOL_ERR_NONE, systhread_create(
                                [](void *argument) -> void * {
                                    auto *loop = static_cast<Probe *>(argument);
                                    outlet_int(loop->feed, 0);
                                    return nullptr;
                                },
                                x, 256 * 1024, 0, 0, &thread));
    uint32_t status = 1;
    ASSERT_EQ(ZOL_ERR_NONE, systhread_join(thread, &status));
    EXPECT_GT(probe_log.size(), 10u);
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflows());
}

TEST_F(StackGuard, FanOutFeedbackStops)
{
    Probe *a = member("A");
    Probe *b = member("B");
    for (Probe *from : {a, b}) {
        for (Probe *to : {a, b}) ASSERT_EQ(0, outlet_add(from->feed, to));
    }
    ConsoleCapture console;
    outlet_int(a->feed, 0);  // would double at every level without the guard
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflows());
}

TEST_F(StackGuard, SecondReportWhileDisabledIsSilent)
{
    Probe *x = member("x");
    ConsoleCapture console;
    outlet_reportoverflow(&x->ob);
    queue_fixture::drain();
    outlet_reportoverflow(&x->ob);  // shown already
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflows());
}

TEST_F(StackGuard, SecondOverflowWhileDisabledIsSilent)
{
    Probe *x = member("loop");
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ConsoleCapture console;
    outlet_int(x->feed, 0);
    ASSERT_EQ(1, jpatcher_getoutletsdisabled(patcher));
    outlet_reportoverflow(&x->ob);  // a second overflow before the first is shown
    queue_fixture::drain();
    outlet_reportoverflow(&x->ob);  // and one after
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));
}

TEST_F(StackGuard, MessageWaitsForTheQueueButOutletsStopAtOnce)
{
    Probe *x = member("loop");
    Probe *other = member("other");
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ASSERT_EQ(0, outlet_add(other->feed, x));
    ConsoleCapture console;
    outlet_int(x->feed, 0);
    EXPECT_EQ(0u, overflows(console));  // the window is the main thread's, in a queue pass
    probe_log.clear();
    EXPECT_EQ(0, outlet_int(other->feed, 0));
    EXPECT_TRUE(probe_log.empty());
    jpatcher_dismiss_obtrusive_error(patcher);  // nothing shown yet: nothing to clear
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));

    queue_fixture::drain();
    ASSERT_EQ(1u, overflows(console));
    for (const CapturedLine &line : console.lines()) {
        if (line.text == overflow_text) { EXPECT_EQ(&x->ob, line.source); }
    }
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, jpatcher_getoutletsdisabled(patcher));
    EXPECT_EQ(0, sendstate_overflows());
}

// Whoever is gone by the queue pass: the owner (the patcher shows it instead) or the patcher
// (nothing to show; the count comes back).
TEST_F(StackGuard, ObjectsFreedBeforeTheMessageIsShown)
{
    struct Case { const char *name; bool free_owner; bool free_patcher; size_t shown; };
    const Case cases[] = {
        {"owner freed", true, false, 1},
        {"patcher freed", false, true, 0},
        {"both freed", true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *top = patcher_new_empty();
        ASSERT_NE(nullptr, top);
        auto *owner = static_cast<Probe *>(object_alloc(probe_class("tst_probe", true, true)));
        owner->name = "gone";
        object_obex_store(owner, gensym("#P"), top);
        ConsoleCapture console;
        outlet_reportoverflow(&owner->ob);
        EXPECT_EQ(1, jpatcher_getoutletsdisabled(top));
        if (c.free_owner) object_free(owner);
        if (c.free_patcher) object_free(top);
        queue_fixture::drain();
        EXPECT_EQ(c.shown, overflows(console));
        if (c.shown) {
            for (const CapturedLine &line : console.lines()) {
                if (line.text == overflow_text) { EXPECT_EQ(top, line.source); }
            }
        }
        if (!c.free_patcher) object_free(top);  // the window goes: the listener with it
        if (!c.free_owner) object_free(owner);
        EXPECT_EQ(0, sendstate_overflows());
    }
}


}  // namespace

}  // namespace outlet_stackguard_test
}  // namespace
