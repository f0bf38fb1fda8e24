// SPDX-License-Identifier: GPL-3.0-or-later
/* "send", "receive" and "value" made by typing into object boxes: messages through the hub of
   a name across patchers and schedulers, renaming a receive (also from a worker thread), a busy
   hub, the shared value and its lock, names taken by other objects, presets gathered through a
   send, the context-menu items and the hub's list of objects. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/object/messages/through_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/named_internal.h"
#include "patcher/objects/preset_buffer_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/recording_view.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_clock.h"
#include "zol_sysmem.h"

namespace {
namespace named_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// Lets a unique_ptr release a scheduler through object_free instead of delete. A Scheduler held in
// a test body is freed when that body or loop pass ends, before the fixture is torn down, so boxes
// bound to it have to be freed by hand first.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Scheduler = std::unique_ptr<t_scheduler, ObjectFree>;

void drain_queue()
{
    // Several passes also serve an item that was queued while an earlier one ran. The count is
    // bounded, so a queue that keeps refilling itself cannot hang a test.
    for (int i = 0; i < 4; ++i) sched_dequeue();
}

// Runs f on a thread of its own whose current scheduler is s (the global one when null).
void on_thread(t_scheduler *s, const std::function<void()> &f)
{
    std::thread worker([&] {
        if (s) scheduler_set(s);
        f();
        // The thread's scheduler is put back to null before the thread ends, so the setting does
        // not outlast f.
        if (s) scheduler_set(nullptr);
    });
    // Joining here keeps the captured references valid and makes the call synchronous: whatever f
    // logged can be read by the caller without a lock.
    worker.join();
}

// Gives each test three separate patchers, so that a name has to cross patchers to connect a send
// with its receives.
class Named : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        a = patcher();
        b = patcher();
        c = patcher();
    }
    // The box count of a patcher's boxes' inlets: what a user sees.
    static t_atom_long inlets_of_box(t_object *box)
    {
        // The count is asked of the box and not of the object inside it, so a caller has to pass
        // what make_box returns.
        return object_attr_getlong(box, gensym("numinlets"));
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
};

// The steps run in order on the same three objects, so a rename carries over into the steps after
// it. The "5" is heard by both receives because "set zol_n_one" undoes the rename of the step
// before.
TEST_F(Named, SendReachesEveryReceiveUntilOneIsRenamed)
{
    t_object *send = object_from(a, "send zol_n_one");
    t_object *first = object_from(b, "receive zol_n_one");
    t_object *second = object_from(c, "r zol_n_one");
    ASSERT_NE(nullptr, send);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    Listener one, two;
    one.listen(first);
    two.listen(second);
    struct Step {
        const char *rename;  // "set" message to the first receive first, or null
        const char *message;
        Lines first, second;
    };
    const Step steps[] = {
        {nullptr, "3", {"0: int 3"}, {"0: int 3"}},
        {nullptr, "foo 1 2.5", {"0: foo 1 2.5"}, {"0: foo 1 2.5"}},
        {nullptr, "bang", {"0: bang"}, {"0: bang"}},
        {nullptr, "1 2", {"0: list 1 2"}, {"0: list 1 2"}},
        {"set zol_n_other", "4", {}, {"0: int 4"}},
        {"set zol_n_one", "5", {"0: int 5"}, {"0: int 5"}},
        {"set", "6", {}, {"0: int 6"}},  // the empty name: unnamed
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message);
        // No queue is served between the rename and the message: a "set" from the main thread has
        // to work at once, unlike one from a worker thread.
        if (s.rename) send_text(first, s.rename);
        send_text(send, s.message);
        // take() has to empty the log as well as return it, because each step expects the lines of
        // its own message and none from earlier steps.
        EXPECT_EQ(s.first, one.take());
        EXPECT_EQ(s.second, two.take());
    }
    EXPECT_EQ("send", std::string(object_classname(send)->s_name));
}

// An int sent on inside a send goes to a lone receive's target by the copy the send keeps; each
// change to the receivers, their cords or the objects they reach must be heard at once.
TEST_F(Named, AnIntSentOnInsideASendFollowsEveryChangeOfTheReceivers)
{
    t_object *source = object_from(a, "int");
    t_object *send = object_from(a, "s zol_n_kept");
    t_object *first = object_from(b, "r zol_n_kept");
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, send);
    ASSERT_NE(nullptr, first);
    // The int box puts the send inside another object's output: text typed to source leaves its
    // outlet and reaches the send as an int. Typing to the send directly would not exercise that
    // path.
    ASSERT_EQ(0, outlet_add(outlet_nth(source, 0), send));
    Listener one, two, three;
    // The sink's pointer is kept because a later step cuts exactly this cord by naming both of its
    // ends.
    Sink *heard_first = one.make(0);
    outlet_add(outlet_nth(first, 0), heard_first);
    t_object *second = nullptr;
    Sink *third = nullptr;
    // The send is viewed as its internal struct to read the stamp of the kept copy, which no
    // message reveals.
    auto *kept = reinterpret_cast<t_send *>(send);
    struct Step {
        const char *change;
        Lines one, two, three;
    };
    // Each change builds on the ones before. At "a second cord out of the first", the first
    // receive reaches heard_first and third, so one and three both hear 1 and 2, while two stays
    // silent because its receive was renamed in the previous step. Cutting the first cord then
    // leaves third alone.
    const Step steps[] = {
        {"none", {"0: int 1", "0: int 2"}, {}, {}},
        {"a second receive", {"0: int 1", "0: int 2"}, {"0: int 1", "0: int 2"}, {}},
        {"the second renamed away", {"0: int 1", "0: int 2"}, {}, {}},
        {"a second cord out of the first", {"0: int 1", "0: int 2"}, {}, {"0: int 1", "0: int 2"}},
        {"the first cord cut", {}, {}, {"0: int 1", "0: int 2"}},
        {"the last target freed", {}, {}, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        const std::string change = step.change;
        if (change == "a second receive") {
            second = object_from(c, "r zol_n_kept");
            ASSERT_NE(nullptr, second);
            two.listen(second);
        } else if (change == "the second renamed away") {
            send_text(second, "set zol_n_kept_elsewhere");
        } else if (change == "a second cord out of the first") {
            // A sink of its own, so that it can be freed below.
            third = static_cast<Sink *>(object_alloc(sink_class()));
            // The sink writes into the log of the listener three, which never made it, so
            // three.take() reads it like the others. The log outlives the sink when the sink is
            // freed in the last step.
            third->log = &three.log;
            third->outlet = 0;
            outlet_add(outlet_nth(first, 0), third);
        } else if (change == "the first cord cut") {
            outlet_rm(outlet_nth(first, 0), heard_first);
        } else if (change == "the last target freed") {
            // The cord is not removed first: freeing its target must be enough for the send to
            // stop using the kept copy, or the next int would go to freed memory.
            object_free(third);
        }
        // Two ints per step, so that a copy kept while the first is sent would be used by the
        // second. A stale copy would show up as a line in the wrong log or as a lost one.
        send_text(source, "1");
        send_text(source, "2");
        EXPECT_EQ(step.one, one.take());
        EXPECT_EQ(step.two, two.take());
        EXPECT_EQ(step.three, three.take());
        // The stamp is checked in the starting state alone, where one receive has one target.
        // Without this check the test could pass with the short way never used, and the later
        // steps would prove nothing about dropping it.
        if (change == "none") {
            EXPECT_NE(0u, kept->to_int.stamp);  // the short way was taken
        }
    }
}

// A monitor of a cord: it notes each message it hears, before the receiver gets it.
struct Monitor {
    // The object header has to be the first field, because a pointer to the struct is also used as
    // a pointer to the object.
    t_object ob;
    Lines *heard;
};

void *monitor_hear(Monitor *x, t_symbol *s, t_atom_long ac, t_atom *av) noexcept
{
    // The text is prefixed with "heard ", so the monitor's lines can be told from the receiver's
    // in the log they share: int 3 gives "heard int 3" here and "0: int 3" from the sink.
    x->heard->push_back("heard " + message_text(s, static_cast<int32_t>(ac), av));
    return nullptr;
}

// The short way a send keeps gives way whenever something starts to watch sends: a monitor set
// on the receive's cord afterwards hears the next int first.
TEST_F(Named, AMonitorSetAfterTheShortWayWasTakenHearsTheNextInt)
{
    t_object *source = object_from(a, "int");
    t_object *send = object_from(a, "s zol_n_watched");
    t_object *receive = object_from(b, "r zol_n_watched");
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, send);
    ASSERT_NE(nullptr, receive);
    ASSERT_EQ(0, outlet_add(outlet_nth(source, 0), send));
    // The sink and the monitor write to this one log, which is what makes the order of the two
    // visible.
    Lines log;
    auto *sink = static_cast<Sink *>(object_alloc(sink_class()));
    sink->log = &log;
    sink->outlet = 0;
    ASSERT_EQ(0, outlet_add(outlet_nth(receive, 0), sink));
    send_text(source, "1");
    send_text(source, "2");
    EXPECT_EQ((Lines{"0: int 1", "0: int 2"}), log);
    EXPECT_NE(0u, reinterpret_cast<t_send *>(send)->to_int.stamp);  // the short way was taken

    // Static, so the class is made once and kept for the whole process, even if the test is
    // repeated.
    static t_class *monitors = test_class_new("zol_test_named_monitor", sizeof(Monitor),
                                              [](t_class *made) {
        class_addmethod(made, as_method(monitor_hear), "monitor", ZOL_ARG_CANT, 0);
    });
    auto *monitor = static_cast<Monitor *>(object_alloc(monitors));
    monitor->heard = &log;
    log.clear();
    // The monitor is tied to one cord, given by the outlet and the sink at its other end. Nothing
    // is sent to the send or the receive here, so the send has to notice the change by itself when
    // int 3 arrives.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(outlet_nth(receive, 0), &monitor->ob, sink,
                                              gensym("monitor"), ZOL_DLL_FLAG_MONITOR));
    send_text(source, "3");
    EXPECT_EQ((Lines{"heard int 3", "0: int 3"}), log);
    // Removal names the cord and the message, not the monitor. It comes before the cord is cut and
    // before the sink and monitor are freed, so the outlet never holds a pointer to a freed
    // object.
    EXPECT_EQ(ZOL_ERR_NONE, outlet_removemonitor(outlet_nth(receive, 0), sink,
                                                 gensym("monitor"), ZOL_DLL_FLAG_MONITOR));
    outlet_rm(outlet_nth(receive, 0), sink);
    object_free(sink);
    object_free(monitor);
}

// A send whose receive feeds the same name again: each round meets the stack guard, which
// reports it and shuts the patcher's outlets until the message is cleared.
TEST_F(Named, ALoopOfNamesEndsAtTheStackGuard)
{
    t_object *source = object_from(a, "int");
    t_object *first = object_from(a, "s zol_n_loop");
    t_object *back = object_from(a, "r zol_n_loop");
    t_object *again = object_from(a, "s zol_n_loop");
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, again);
    ASSERT_EQ(0, outlet_add(outlet_nth(source, 0), first));
    // This cord closes the loop: first sends to the name, back hears it and passes it to again,
    // which sends to the same name, and so on without end.
    ASSERT_EQ(0, outlet_add(outlet_nth(back, 0), again));
    const std::string overflow =
        "stack overflow -- outlets are disabled until this message is cleared";
    // One capture spans both rounds, so the expected number of reports grows: 1 after the first
    // round, 2 after the second.
    ConsoleCapture console;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        send_text(source, "1");  // returns once the guard stops the loop
        // The queue is served before the checks, so that anything put off during the overflow has
        // been done by then.
        drain_queue();
        EXPECT_EQ(static_cast<size_t>(round + 1), console.count(overflow));
        EXPECT_EQ(1, jpatcher_getoutletsdisabled(a));
        // Clearing the message turns the outlets back on. The second round depends on it: with the
        // outlets still shut, the int would not leave source and no second report would come.
        jpatcher_dismiss_obtrusive_error(a);
        EXPECT_EQ(0, jpatcher_getoutletsdisabled(a));
    }
}

struct Device {
    t_object ob;
    std::vector<std::string> *heard;
};

// Gets the name the send uses ahead of the message itself, and files both in one line: "foo 1"
// sent to zol_n_device becomes "zol_n_device: foo 1".
void *device_handlesend(Device *x, t_symbol *name, t_symbol *s, t_ptr_int ac, t_atom *av) noexcept
{
    x->heard->push_back(std::string(name->s_name) + ": " +
                        message_text(s, static_cast<int32_t>(ac), av));
    return nullptr;
}

// A patcher inside a host's device: its sends also tell the device what they send.
TEST_F(Named, ASendInADevicesPatcherTellsTheDevice)
{
    static t_class *device_class = test_class_new("zol_test_plugdevice", sizeof(Device),
                                                  [](t_class *made) {
        class_addmethod(made, as_method(device_handlesend), "handlesend", ZOL_ARG_CANT, 0);
    });
    Lines heard;
    auto *device = static_cast<Device *>(object_alloc(device_class));
    device->heard = &heard;
    // The device is found through the patcher's own storage under this key. Patcher b gets no such
    // entry, so the "2" sent there to the same name must not reach the device.
    object_obex_storeflags(a, gensym("##plugdevice##"), &device->ob, 2);
    t_object *inside = object_from(a, "send zol_n_device");
    t_object *outside = object_from(b, "send zol_n_device");
    send_text(inside, "foo 1");
    send_text(outside, "2");
    EXPECT_EQ((Lines{"zol_n_device: foo 1"}), heard);
    // Order matters here: the sends go while the device still exists, then the patcher's entry is
    // cleared, and the device is freed last, so nothing is left pointing at it.
    for (t_object *box : boxes_of(a)) object_free(box);
    object_obex_storeflags(a, gensym("##plugdevice##"), nullptr, 2);
    object_free(device);
}

TEST_F(Named, SetFromAWorkerThreadTakesEffectOnTheMainThread)
{
    t_object *send = object_from(a, "s zol_n_worker");
    t_object *receive = object_from(b, "r zol_n_worker");
    Listener heard;
    heard.listen(receive);
    // The worker has been joined when this returns, so the "set" has already been received. What
    // is still open is its effect, which waits in the main thread's queue.
    on_thread(nullptr, [&] { send_text(receive, "set zol_n_elsewhere"); });
    send_text(send, "1");
    EXPECT_EQ((Lines{"0: int 1"}), heard.take());  // not yet: queued for the main thread
    drain_queue();
    send_text(send, "2");
    EXPECT_EQ(Lines{}, heard.take());
}

TEST_F(Named, AReceiveOnAnotherSchedulerGetsTheMessageFromItsClock)
{
    Scheduler own(scheduler_new());
    // The scheduler is attached to the patcher before a box is made in it, so the receive made
    // below belongs to this scheduler and not to the global one.
    object_obex_storeflags(c, gensym("#S"), reinterpret_cast<t_object *>(own.get()), 2);
    t_object *send = object_from(a, "send zol_n_cross");
    t_object *near = object_from(b, "receive zol_n_cross");
    t_object *far = object_from(c, "receive zol_n_cross");
    Listener here, there;
    here.listen(near);
    there.listen(far);
    // Sent on the global scheduler's thread: the receive of the same scheduler hears it at
    // once, the other one only when its scheduler runs.
    on_thread(scheduler_get(), [&] { send_text(send, "7"); });
    EXPECT_EQ((Lines{"0: int 7"}), here.take());
    EXPECT_EQ(Lines{}, there.take());
    // The time is far enough ahead for the clock that carries the message to be due.
    scheduler_run(own.get(), 1.0e15);
    EXPECT_EQ((Lines{"0: int 7"}), there.take());
    // The main thread delivers everywhere at once.
    send_text(send, "8");
    EXPECT_EQ((Lines{"0: int 8"}), here.take());
    EXPECT_EQ((Lines{"0: int 8"}), there.take());
    // The local scheduler is destroyed at the end of this body, earlier than the fixture's
    // patchers, so c's boxes cannot be left for the teardown.
    for (t_object *box : boxes_of(c)) object_free(box);  // before its scheduler goes
}

// Each case makes a receive while the hub's peer list is locked. The first connection attempt has
// to fail without blocking, and one retry runs from the main thread's queue. If the lock is free
// by then the receive works; if not, one error is posted and the receive stays unconnected.
TEST_F(Named, ABusyHubIsTriedOnceMoreFromTheMainThread)
{
    struct Case {
        bool busy_at_retry;
        size_t errors;
        Lines heard;
    };
    const Case cases[] = {
        {false, 0, {"0: int 9"}},
        {true, 1, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.busy_at_retry ? "still busy" : "free again");
        Scheduler own(scheduler_new());
        t_object *p = patcher();
        object_obex_storeflags(p, gensym("#S"), reinterpret_cast<t_object *>(own.get()), 2);
        t_object *send = object_from(a, "send zol_n_busy");
        object_from(b, "receive zol_n_busy");  // makes the hub's peer list and its lock
        // The symbol of a name points to its hub through s_thing, so the hub can be reached
        // without asking a box for it.
        auto *hub = reinterpret_cast<t_through *>(gensym("zol_n_busy")->s_thing);
        ASSERT_NE(nullptr, through_peerslock(hub));
        ConsoleCapture console;
        // This same thread makes the next receive while it holds the lock, so a constructor that
        // waited for the lock would hang the test.
        systhread_rwlock_rdlock(through_peerslock(hub));  // a sender walking the peers
        t_object *late = object_from(p, "receive zol_n_busy");
        // A busy hub does not make creation fail: the object exists and is merely not connected
        // yet.
        ASSERT_NE(nullptr, late);
        // The lock is released once in each case, either here, before the retry, or after the
        // queue has been served.
        if (!k.busy_at_retry) systhread_rwlock_rdunlock(through_peerslock(hub));
        drain_queue();
        if (k.busy_at_retry) systhread_rwlock_rdunlock(through_peerslock(hub));
        EXPECT_EQ(k.errors, console.count("can't connect receive (probably busy)"));
        Listener heard;
        heard.listen(late);
        // Sent from a thread on the global scheduler, so the late receive, which belongs to
        // another one, can hear it only when its own scheduler is run on the next line.
        on_thread(scheduler_get(), [&] { send_text(send, "9"); });
        scheduler_run(own.get(), 1.0e15);
        EXPECT_EQ(k.heard, heard.take());
        // All boxes go at the end of the pass, so the next case does not find receivers of this
        // one under the same name. Those in p also have to go before their scheduler does.
        for (t_object *box : boxes_of(p)) object_free(box);
        for (t_object *box : boxes_of(a)) object_free(box);
        for (t_object *box : boxes_of(b)) object_free(box);
    }
}

// The inlet is settled when the box is made and a later "set" leaves it alone: "receive
// zol_n_help" stays at 0 inlets after it loses its name, and "r" keeps its 1 after it gains one.
// The help texts do follow the current name.
TEST_F(Named, AReceiveHasItsInletOnlyWhenMadeWithoutAName)
{
    struct Case {
        const char *text;
        const char *rename;
        t_atom_long inlets;
        const char *inlet_help;
        const char *outlet_help;
    };
    const Case cases[] = {
        {"receive", nullptr, 1, "set Changes Receive Source (currently not assigned)", ""},
        {"receive zol_n_help", nullptr, 0, "set Changes Receive Source (currently zol_n_help)",
         "Message Received from send zol_n_help"},
        {"receive zol_n_help", "set", 0, "set Changes Receive Source (currently not assigned)",
         ""},
        {"r", "set zol_n_later", 1, "set Changes Receive Source (currently zol_n_later)",
         "Message Received from send zol_n_later"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.text) + " / " + (k.rename ? k.rename : "-"));
        t_object *box = make_box(a, k.text);
        t_object *x = jbox_get_object(box);
        // The short form "r" gives an object of the same class name as "receive".
        ASSERT_EQ(gensym("receive"), object_classname(x));
        if (k.rename) send_text(x, k.rename);
        EXPECT_EQ(k.inlets, inlets_of_box(box));
        // In these calls 1 asks for the help of an inlet and 2 for that of an outlet. The inlet
        // text is given even for a receive that has no inlet.
        EXPECT_EQ(k.inlet_help, assist(x, 1, 0));
        EXPECT_EQ(k.outlet_help, assist(x, 2, 0));
    }
    t_object *send = object_from(a, "send zol_n_help");
    EXPECT_EQ("Message to Send to receive zol_n_help", assist(send, 1, 0));
}

TEST_F(Named, ANameHeldByAnotherObjectMakesNothing)
{
    Listener owner;
    Sink *other = owner.make();
    // Puts a plain sink where a hub would be, so the name is in use by something that is not a
    // hub.
    gensym("zol_n_taken")->s_thing = &other->ob;
    for (const char *text : {"send zol_n_taken", "receive zol_n_taken", "value zol_n_taken 1"}) {
        SCOPED_TRACE(text);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, object_from(a, text));
        EXPECT_EQ(1u, console.count("zol_n_taken: already exists"));
        // The refusal must also leave the symbol alone: a failed box may neither replace the owner
        // of the name nor clear it.
        EXPECT_EQ(&other->ob, gensym("zol_n_taken")->s_thing);
    }
    // Set to the taken name, a receive keeps the one it had.
    t_object *send = object_from(a, "send zol_n_mine");
    t_object *receive = object_from(a, "receive zol_n_mine");
    Listener heard;
    heard.listen(receive);
    send_text(receive, "set zol_n_taken");
    send_text(send, "1");
    EXPECT_EQ((Lines{"0: int 1"}), heard.take());
    // The symbol outlives the test while the sink does not, so the pointer has to be cleared or
    // later code would follow it to a freed object.
    gensym("zol_n_taken")->s_thing = nullptr;
}

TEST_F(Named, ValueSharesOneValuePerName)
{
    struct Case {
        std::vector<const char *> made;  // boxes made in order; the last is banged
        const char *stored;              // message to the last before the bang, or null
        Lines out;
    };
    // Each case has a name of its own, so no value is carried from one to another. In the first,
    // the arguments 1 2 3 replace the earlier 9, and the third box, made without arguments, leaves
    // them in place and outputs them. A list that begins with a symbol comes out with that symbol
    // as its message: "list x 1" gives "x 1".
    const Case cases[] = {
        {{"value zol_v_a 9", "value zol_v_a 1 2 3", "value zol_v_a"}, nullptr, {"list 1 2 3"}},
        {{"v zol_v_b"}, "symbol hello", {"symbol hello"}},
        {{"v zol_v_c"}, "foo 1", {"foo 1"}},
        {{"v zol_v_d"}, "5", {"int 5"}},
        {{"v zol_v_e"}, "2.5", {"float 2.5"}},
        {{"v zol_v_f"}, "list x 1", {"x 1"}},
        {{"v zol_v_g"}, "list 1 2 3 4", {"list 1 2 3 4"}},
        {{"v zol_v_h hello"}, nullptr, {"hello"}},
        {{"v zol_v_i"}, nullptr, {}},  // nothing stored: nothing sent
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.made.back());
        t_object *x = nullptr;
        for (const char *text : k.made) x = object_from(a, text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        // With -1 as the last argument the logged lines carry no outlet number: "int 5" rather
        // than "0: int 5".
        heard.listen(x, 0, -1);
        if (k.stored) send_text(x, k.stored);
        EXPECT_EQ(Lines{}, heard.take());  // storing sends nothing
        send_text(x, "bang");
        EXPECT_EQ(k.out, heard.take());
    }
    t_object *x = object_from(a, "value zol_v_help");
    EXPECT_EQ("int or float Sets Value, bang Causes Output", assist(x, 1, 0));
    EXPECT_EQ("Value Shared by All value zol_v_help Objects", assist(x, 2, 0));
}

TEST_F(Named, ValueWithoutANameIsRefusedAgainstItsBox)
{
    // The first argument has to be a symbol. In "value 3 zol_v_x" the name in second place does
    // not count.
    for (const char *text : {"value", "value 3 zol_v_x", "v 1.5"}) {
        SCOPED_TRACE(text);
        ConsoleCapture console;
        t_object *box = make_box(a, text);
        // A refused object still leaves a box in the patcher, holding a jbogus in place of the
        // value.
        EXPECT_EQ(gensym("jbogus"), object_classname(jbox_get_object(box)));
        size_t found = 0;
        // The lines are walked by hand instead of counted by text, because the error must also
        // name the box as its source, so that a user can be led to it.
        for (const CapturedLine &line : console.lines()) {
            if (line.text != "value: new: missing or bad arguments") continue;
            ++found;
            EXPECT_EQ(box, line.source);
        }
        EXPECT_EQ(1u, found);
    }
}

// A store of another size frees the storage a "bang" on another thread is copying, unless
// both take the hub's lock: run under the address sanitizer, this fails without it.
TEST_F(Named, ValueStoresAndBangsOnTwoThreadsStayWhole)
{
    t_object *writer = object_from(a, "value zol_v_threads");
    t_object *reader = object_from(b, "value zol_v_threads");
    Listener heard;
    heard.listen(reader, 0, -1);
    std::atomic<bool> stop{false};
    std::thread storing([&] {
        // The stores alternate between 40 atoms when i is odd and a single int when it is even, so
        // each one changes the size of the storage while the other thread may be copying it.
        std::vector<t_atom> many(40);
        for (t_atom &at : many) atom_setlong(&at, 7);
        for (int i = 0; i < 4000; ++i) {
            if (i % 2) typedmess(writer, gensym("list"), 40, many.data());
            else send_text(writer, "1");
        }
        stop.store(true, std::memory_order_release);
    });
    int bangs = 0;
    // Bangs go on until the writer is done, and at least ten are sent even if it finishes first,
    // so the last ones read a settled value.
    while (!stop.load(std::memory_order_acquire) || bangs < 10) {
        send_text(reader, "bang");
        ++bangs;
    }
    storing.join();
    std::string forty = "list";
    for (int i = 0; i < 40; ++i) forty += " 7";
    // A line has to be one whole value or the other; part of a list, or a mix of both, fails. The
    // number of lines is not checked, since a bang ahead of the first store sends nothing.
    for (const std::string &line : heard.take()) EXPECT_TRUE(line == "int 1" || line == forty);
}

TEST_F(Named, APresetGatheredThroughASendRecallsEveryReceiver)
{
    t_object *send = object_from(a, "send zol_n_preset");
    t_object *r1 = object_from(b, "receive zol_n_preset");
    t_object *r2 = object_from(c, "receive zol_n_preset");
    t_object *p1 = object_from(b, "pack 1 2");
    t_object *p2 = object_from(c, "pack 3 4");
    outlet_add(outlet_nth(r1, 0), p1);
    outlet_add(outlet_nth(r2, 0), p2);
    t_binbuf *stored = binbuf_new();
    // The call returns the buffer that was in use, which is put back right after the gathering, so
    // just the lines of this one "preset" message land in stored.
    t_binbuf *outer = preset_setbuffer(stored);
    object_method(send, gensym("preset"));
    preset_setbuffer(outer);

    // Every line is filed under the send: the object, "send", then the pack's own line.
    std::vector<std::vector<t_atom>> lines(1);
    t_atom_long typepos = 0, valuepos = 0;
    t_atom at;
    while (binbuf_getatom(stored, &typepos, &valuepos, &at) == 0) {
        if (atom_gettype(&at) == atomtype_semi) lines.emplace_back();
        else lines.back().push_back(at);
    }
    object_free(stored);
    lines.pop_back();
    ASSERT_EQ(2u, lines.size());
    Lines texts;
    for (const auto &line : lines) {
        // At least three atoms are needed: the object, "send" and the message name. Later the
        // count of arguments is the size less 3, which would be negative for a shorter line.
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(send, atom_getobj(&line[0]));
        // The text begins at the second atom, so a line of five atoms (the object, send, list, 1,
        // 2) reads "send list 1 2".
        texts.push_back(message_text(atom_getsym(&line[1]), static_cast<int32_t>(line.size() - 2),
                                     line.data() + 2));
    }
    // Sorted because the order in which the hub reaches its receivers is not part of what is
    // tested.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ((Lines{"send list 1 2", "send list 3 4"}), texts);

    // Recalling sends each line's message to its object: both packs get both lists again.
    Listener one, two;
    one.listen(p1, 0, -1);
    two.listen(p2, 0, -1);
    for (auto &line : lines) {
        // The message name is the third atom and its arguments start at the fourth: five atoms
        // leave 5 - 3 = 2 arguments. The target is the send, not the pack the values came from, so
        // each list goes out to both packs.
        typedmess(static_cast<t_object *>(atom_getobj(&line[0])), atom_getsym(&line[2]),
                  static_cast<int32_t>(line.size() - 3), line.data() + 3);
    }
    Lines heard_one = one.take(), heard_two = two.take();
    std::sort(heard_one.begin(), heard_one.end());
    std::sort(heard_two.begin(), heard_two.end());
    EXPECT_EQ((Lines{"list 1 2", "list 3 4"}), heard_one);
    EXPECT_EQ(heard_one, heard_two);
}

TEST_F(Named, ContextMenuItemsMakeTheMirrorBoxBeside)
{
    struct Case {
        const char *text;
        bool presentation;
        const char *item;       // null: no item
        const char *inserted;   // the view's note, or null
    };
    // The mirror box lands 25 right of and 25 below the original: 100, 40 gives 125, 65. In
    // presentation the start is the presentation rectangle, so 300, 200 gives 325, 225. A receive
    // without a name has nothing to mirror and offers no item.
    const Case cases[] = {
        {"send zol_n_menu", false, "Create receive zol_n_menu",
         "newobj @text receive zol_n_menu at 125 65"},
        {"receive zol_n_menu", false, "Create send zol_n_menu",
         "newobj @text send zol_n_menu at 125 65"},
        {"s zol_n_menu", true, "Create receive zol_n_menu",
         "newobj @text receive zol_n_menu at 325 225"},
        {"receive", false, nullptr, nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        t_object *p = patcher();
        RecordingView view(p);
        view.setPresentation(k.presentation);
        t_object *box = make_box(p, k.text, 100.0, 40.0);
        // Set in every case, also when the view is not in presentation, so those cases show that
        // the presentation rectangle is then ignored.
        object_attr_setlong(box, gensym("presentation"), 1);
        double shown[4] = {300.0, 200.0, 50.0, 20.0};
        t_atom rect[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], shown[i]);
        object_attr_setvalueof(box, gensym("presentation_rect"), 4, rect);
        t_object *x = jbox_get_object(box);
        // Starts at -1 so that the expected 0 must have been written by the method and cannot be a
        // leftover.
        int32_t count = -1;
        t_symbol **items = nullptr;
        object_method(x, gensym("objectspecific_enumerate"), &count, &items);
        if (!k.item) {
            EXPECT_EQ(0, count);
            EXPECT_EQ(nullptr, items);
        } else {
            ASSERT_EQ(1, count);
            ASSERT_NE(nullptr, items);
            EXPECT_EQ(k.item, std::string(items[0]->s_name));
            // The array of items belongs to the caller, who frees it. The symbols in it are not
            // freed.
            sysmem_freeptr(items);
        }
        // Drops the notes made while the box was created, so that what follows comes from the
        // chosen item alone.
        view.clear();
        // Sent even when no item was offered; the nameless receive then has to insert nothing.
        object_method(x, gensym("objectspecific_itemchosen"));
        Lines inserted;
        for (const ViewNote &n : view.notes())
            if (n.selector == "insertobj") inserted.push_back(n.kind);
        EXPECT_EQ(k.inserted ? Lines{k.inserted} : Lines{}, inserted);
    }
}

TEST_F(Named, TheHubListsItsObjectsUpToItsLimit)
{
    for (int i = 0; i < 150; ++i) make_box(a, "send zol_n_list");
    for (int i = 0; i < 150; ++i) make_box(b, "receive zol_n_list");
    make_box(a, "value zol_n_list");
    // This box and the next must not be listed: one has another name, the other has the same word
    // as its argument but is no object of the hub. That leaves 150 sends and 1 value, 151 in all.
    make_box(a, "send zol_n_another");
    make_box(a, "zptest zol_n_list");
    auto list = std::make_unique<t_hublist>();
    auto texts = std::make_unique<char[][256]>(ZOL_HUBLIST_MAX);
    list->hub = reinterpret_cast<t_through *>(gensym("zol_n_list")->s_thing);
    // The list merely points at the rows of text; the test owns them and has to keep them as long
    // as the list is used.
    list->texts = texts.get();
    object_attr_setsym(a, gensym("title"), gensym("zol list"));
    // Read back after the title is set, because the listed texts carry the full title, which need
    // not equal the title given.
    t_symbol *title = object_attr_getsym(a, gensym("fulltitle"));
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(0, hublist_collect(a, list.get()));
    EXPECT_EQ(151, list->count);
    auto count = [&](const std::string &text, int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i) n += text == texts[i] ? 1 : 0;
        return n;
    };
    std::string in_a = std::string(" zol_n_list (") + title->s_name + ")";
    EXPECT_EQ(150, count("send" + in_a, 0, 151));
    EXPECT_EQ(1, count("value" + in_a, 0, 151));
    // The same list is passed on, so counting continues at 151. The 150 receives of b would make
    // 301, more than fits, and the result 1 tells the caller to stop.
    EXPECT_EQ(1, hublist_collect(b, list.get()));  // full: the walk stops
    EXPECT_EQ(ZOL_HUBLIST_MAX, list->count);
    // Just the first 20 characters are compared, up to and including the opening bracket, because
    // b was given no title here.
    EXPECT_EQ(std::string("receive zol_n_list ("), std::string(texts[255]).substr(0, 20));
}

// Stand-in windows, one per patcher of open_windows, walked by the window class's "iterate";
// and a menu that offers its texts and picks the item numbered picked.
std::vector<t_object *> open_windows;
typedef int32_t (*t_window_step)(t_object *, void *);

void *windows_iterate(void *, method step, void *walk) noexcept
{
    // A step that returns something other than 0 ends the walk, which is how a full list stops it
    // from going on to further windows.
    for (t_object *patcher : open_windows)
        if (as_function<t_window_step>(step)(patcher, walk) != 0) break;
    return nullptr;
}

Lines offered;
int32_t picked = 0;

int32_t pick_item(const char *const *texts, int32_t count) noexcept
{
    // The texts are copied, so the test can look at them after the menu has closed. The returned
    // number counts from 1, and 0 stands for no choice.
    offered.assign(texts, texts + count);
    return picked;
}

TEST_F(Named, ChoosingFromTheHubListTingesTheChosenBoxInItsView)
{
    OwnedClass windows(class_new("jwind", nullptr, nullptr, sizeof(t_object), nullptr, 0));
    ASSERT_NE(nullptr, windows);
    class_addmethod(windows.get(), as_method(windows_iterate), "iterate", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), windows.get());
    through_addmenumethods();
    RecordingView in_a(a);
    RecordingView in_b(b);
    make_box(a, "send zol_n_chosen");
    make_box(b, "receive zol_n_chosen");
    object_attr_setsym(a, gensym("title"), gensym("zol chosen a"));
    object_attr_setsym(b, gensym("title"), gensym("zol chosen b"));
    t_object *hub = gensym("zol_n_chosen")->s_thing;
    ASSERT_NE(nullptr, hub);
    open_windows = {a, b};
    auto saved = dialog_hooks.popupmenu_choose;
    dialog_hooks.popupmenu_choose = pick_item;
    for (int32_t pick : {0, 2}) {
        SCOPED_TRACE(pick);
        picked = pick;
        offered.clear();
        in_a.clear();
        in_b.clear();
        object_method(hub, gensym("dblclick"));
        EXPECT_EQ(2u, offered.size());
        // Guards the index below: after a failed EXPECT the test goes on, and offered[1] may not
        // exist.
        if (offered.size() == 2) {
            EXPECT_EQ(0u, offered[1].find("receive zol_n_chosen ("));
        }
        // Nothing chosen: nothing tinged. The second item, the receive, is tinged in b's view.
        EXPECT_EQ(Lines{}, in_a.kinds("tinge"));
        // With pick 2 the second text is chosen. The windows are walked as a, then b, so this is
        // the receive in b, and its view notes one tinge. The view of a stays without a note in
        // both passes.
        EXPECT_EQ(pick == 2 ? Lines{"1"} : Lines{}, in_b.kinds("tinge"));
    }
    dialog_hooks.popupmenu_choose = saved;
    // Forgets the patchers before the fixture frees them.
    open_windows.clear();
}

// A patcher-like object that hands over the boxes of the real patcher it stands for through
// "iterate", as any patcher does, and keeps the flags it was asked with.
struct IteratingStandIn {
    t_object ob;
    t_object *real;
    t_atom_long flags;
};

typedef t_atom_long (*t_box_step)(void *, t_object *);

void *standin_iterate(IteratingStandIn *x, t_box_step step, void *data, t_atom_long flags,
                      t_atom_long *stopped) noexcept
{
    x->flags = flags;
    // Passes the walk on to the real patcher unchanged, with the caller's step, data and stop
    // flag. The flags are widened to pointer size because object_method hands its arguments on as
    // pointers.
    return object_method(x->real, gensym("iterate"), reinterpret_cast<void *>(step), data,
                         reinterpret_cast<void *>(static_cast<t_ptr_int>(flags)), stopped);
}

TEST_F(Named, TheHubListWalksThePatchersBoxesThroughIterate)
{
    static t_class *standin_class = test_class_new("zol_test_iterating_patcher",
                                                   sizeof(IteratingStandIn), [](t_class *made) {
        class_addmethod(made, as_method(standin_iterate), "iterate", ZOL_ARG_CANT, 0);
    });
    make_box(a, "send zol_n_walked");
    make_box(a, "r zol_n_walked");
    // Has another name, so two of the three boxes should be listed. The one typed as "r" is listed
    // under its class name, "receive".
    make_box(a, "send zol_n_other");
    object_attr_setsym(a, gensym("title"), gensym("zol walked"));
    t_symbol *title = object_attr_getsym(a, gensym("fulltitle"));
    ASSERT_NE(nullptr, title);
    auto *standin = static_cast<IteratingStandIn *>(object_alloc(standin_class));
    ASSERT_NE(nullptr, standin);
    standin->real = a;
    // Starts at a value the walk does not use, so the later check also fails if "iterate" was
    // never called.
    standin->flags = -1;
    auto list = std::make_unique<t_hublist>();
    auto texts = std::make_unique<char[][256]>(ZOL_HUBLIST_MAX);
    list->hub = reinterpret_cast<t_through *>(gensym("zol_n_walked")->s_thing);
    list->texts = texts.get();
    EXPECT_EQ(0, hublist_collect(&standin->ob, list.get()));
    EXPECT_EQ(4, standin->flags);  // the boxes themselves, none of a sub-patcher's
    ASSERT_EQ(2, list->count);
    const std::string where = std::string(" zol_n_walked (") + title->s_name + ")";
    Lines listed = {texts[0], texts[1]};
    std::sort(listed.begin(), listed.end());  // in the patcher's order of its boxes
    EXPECT_EQ((Lines{"receive" + where, "send" + where}), listed);
    object_free(standin);
}

}  // namespace

}  // namespace named_test
}  // namespace
