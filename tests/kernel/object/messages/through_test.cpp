// SPDX-License-Identifier: GPL-3.0-or-later
/* Named hubs: the shared hub per name and its count, the name taken by another object,
   delivery at once on the main thread, queued delivery across schedulers from the receiving
   scheduler's clock, the done function, the "handlesend" target and a busy peer list. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/through_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_through.h"

namespace {
namespace through_test {

namespace {

// The object header comes first because a Receiver pointer is handed to the kernel as a plain
// object, and &x->ob is what the fixture frees.
struct Receiver {
    t_object ob;
    std::vector<std::string> *log;  /* owned by the test */
};

// A receiver made with receiver(nullptr) has no log, so its messages go unrecorded instead of
// writing through a null pointer.
void note(Receiver *x, const std::string &what)
{
    if (x->log) x->log->push_back(what);
}

void *receiver_bang(Receiver *x) { note(x, "bang"); return nullptr; }
void *receiver_int(Receiver *x, t_atom_long n)
{
    note(x, "int " + std::to_string(n));
    return nullptr;
}
// std::to_string prints a double with six decimals, so 2.5 is logged as "float 2.500000", the text
// the float check expects.
void *receiver_float(Receiver *x, double f)
{
    note(x, "float " + std::to_string(f));
    return nullptr;
}
// Bound to both "list" and "anything", so the selector has to be logged with the atoms: "foo" with
// 1 and b gives "foo 1 b".
void *receiver_anything(Receiver *x, t_symbol *s, int32_t ac, t_atom *av)
{
    note(x, message_words(s, ac, av));
    return nullptr;
}
// Added as ZOL_ARG_CANT, so the arguments arrive untyped and the count is pointer-wide; it is
// narrowed only for message_words. The hub's name arrives ahead of the selector and its atoms.
void *receiver_handlesend(Receiver *x, t_symbol *name, t_symbol *s, t_ptr_int ac, t_atom *av)
{
    note(x, std::string("handlesend ") + name->s_name + " " +
                message_words(s, static_cast<int32_t>(ac), av));
    return nullptr;
}

// The static local builds the class on the first call and gives that same class to later calls, so
// the tests share one "tst_through_receiver".
t_class *receiver_class()
{
    static t_class *c = test_class_new("tst_through_receiver", sizeof(Receiver), [](t_class *made) {
        class_addmethod(made, as_method(receiver_bang), "bang", 0);
        class_addmethod(made, as_method(receiver_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(receiver_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(made, as_method(receiver_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(receiver_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(receiver_handlesend), "handlesend", ZOL_ARG_CANT, 0);
    });
    return c;
}

// The operator takes void * so that one deleter serves both t_object and t_scheduler pointers.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_object, ObjectFree>;
using Scheduler = std::unique_ptr<t_scheduler, ObjectFree>;

// Passed to through_send together with the address of an int. It counts instead of setting a flag,
// so a second call for the same send would show up as 2.
void count_done(void *argument)
{
    ++*static_cast<int *>(argument);
}

// The receivers belong to the fixture and are freed after the test body has ended. A test
// therefore takes its receivers off the hub and releases the hub itself, while they still exist.
class ThroughTest : public testing::Test {
protected:
    // The log is borrowed: it must live for as long as messages can reach the receiver. The
    // returned pointer is borrowed too, since the fixture's list owns the object.
    Receiver *receiver(std::vector<std::string> *log)
    {
        auto *x = static_cast<Receiver *>(object_alloc(receiver_class()));
        x->log = log;
        owned.emplace_back(&x->ob);
        return x;
    }
    // Runs a send on a thread of its own whose current scheduler is s.
    static void send_on_thread(t_scheduler *s, const std::function<void()> &send)
    {
        // The thread is joined before returning, so the locals that send captures by reference
        // stay valid and the caller can read the logs without a race.
        std::thread worker([&] {
            // The current scheduler has to be set on the worker before the send and is taken away
            // again before the thread ends.
            scheduler_set(s);
            send();
            scheduler_set(nullptr);
        });
        worker.join();
    }
    std::vector<Owned> owned;
};

// Two through_new calls with one name give the same pointer and a count of 2. The first release
// leaves the name bound, the second frees it, and the next through_new starts again at 1.
TEST_F(ThroughTest, OneHubPerNameUntilTheLastRelease)
{
    t_symbol *name = gensym("tst_through_shared");
    t_through *a = through_new(name);
    t_through *b = through_new(name);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, through_refcount(a));
    EXPECT_EQ(reinterpret_cast<t_object *>(a), name->s_thing);
    through_release(b);
    EXPECT_EQ(reinterpret_cast<t_object *>(a), name->s_thing);
    through_release(a);
    EXPECT_EQ(nullptr, name->s_thing);
    t_through *again = through_new(name);  // a fresh hub for the free name
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1, through_refcount(again));
    through_release(again);
}

TEST_F(ThroughTest, NameBoundToAnotherObjectIsRefused)
{
    t_symbol *name = gensym("tst_through_taken");
    Receiver *other = receiver(nullptr);
    // Binding the symbol by hand makes the name taken by something that is not a hub. through_new
    // must then answer null, print one message and leave the binding alone.
    name->s_thing = &other->ob;
    ConsoleCapture console;
    EXPECT_EQ(nullptr, through_new(name));
    EXPECT_EQ(1u, console.count("tst_through_taken: already exists"));
    EXPECT_EQ(&other->ob, name->s_thing);
    // The receiver is freed with the fixture, so the symbol must not go on pointing at it.
    name->s_thing = nullptr;
}

TEST_F(ThroughTest, MainThreadSendReachesEveryReceiverAtOnce)
{
    t_through *hub = through_new(gensym("tst_through_main"));
    // This scheduler is never run in the test, so a message that was queued on it instead of
    // delivered at once would be missing from own_log.
    Scheduler own(scheduler_new());
    std::vector<std::string> plain_log, own_log;
    Receiver *plain = receiver(&plain_log);
    Receiver *on_own = receiver(&own_log);
    ASSERT_EQ(0, through_add(hub, nullptr, plain));
    ASSERT_EQ(0, through_add(hub, own.get(), on_own));

    t_atom two[2];
    atom_setlong(two, 1);
    atom_setsym(two + 1, gensym("b"));
    struct Case { const char *selector; int32_t ac; t_atom *av; const char *want; };
    // Both receivers must log the same text for a row. "int" passes a count of 1 over the two-atom
    // array, so just the 1 is read; a null want means that both logs stay empty.
    const Case cases[] = {
        {"bang", 0, nullptr, "bang"},   {"int", 1, two, "int 1"},
        {"list", 2, two, "list 1 b"},   {"foo", 2, two, "foo 1 b"},
        {"list", 0, nullptr, nullptr},  // an empty list reaches nobody
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        plain_log.clear();
        own_log.clear();
        int done = 0;
        through_send(hub, own.get(), nullptr, 0, gensym(c.selector), c.ac, c.av,
                     as_method(count_done), &done);
        // The done function is due once in each row, even for the empty list that no receiver
        // hears.
        EXPECT_EQ(1, done);
        std::vector<std::string> want;
        if (c.want) want.push_back(c.want);
        EXPECT_EQ(want, plain_log);
        EXPECT_EQ(want, own_log);
    }
    plain_log.clear();
    through_sendfloat(hub, nullptr, nullptr, 2.5);
    EXPECT_EQ(std::vector<std::string>{"float 2.500000"}, plain_log);
    // Removal names the same scheduler and receiver as the add did; the peer count of 0 below
    // confirms that both peers are gone.
    through_remove(hub, own.get(), on_own);
    through_remove(hub, nullptr, plain);
    EXPECT_EQ(0, through_peercount(hub));
    through_release(hub);
}

// The hub has one receiver under the null scheduler and one under the target scheduler, and the
// send comes from a thread running a third. What happens to the target's copy depends on the flags
// and on whether the two schedulers are chained to the global one.
TEST_F(ThroughTest, SendOnASchedulerThreadReachesAnotherSchedulerFromItsClock)
{
    struct Case { bool chained; int32_t flags; bool queued; bool delivered; };
    // In the first row the target hears nothing until its scheduler runs. In the second,
    // ZOL_THROUGH_NOQUEUE means that it never hears the message. In the third it hears it during
    // the send.
    const Case cases[] = {
        {false, 0, true, true},
        {false, ZOL_THROUGH_NOQUEUE, false, false},
        {true, 0, false, true},  // both chained to the global one: at once
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "chained " << c.chained << " flags " << c.flags);
        t_through *hub = through_new(gensym("tst_through_cross"));
        Scheduler sender(scheduler_new());
        Scheduler target(scheduler_new());
        scheduler_setchaintoglobal(sender.get(), c.chained);
        scheduler_setchaintoglobal(target.get(), c.chained);
        std::vector<std::string> main_log, target_log;
        Receiver *on_main = receiver(&main_log);
        Receiver *on_target = receiver(&target_log);
        ASSERT_EQ(0, through_add(hub, nullptr, on_main));
        ASSERT_EQ(0, through_add(hub, target.get(), on_target));

        int done = 0;
        t_atom a;
        atom_setlong(&a, 7);
        send_on_thread(sender.get(), [&] {
            through_send(hub, sender.get(), nullptr, c.flags, gensym("int"), 1, &a,
                         as_method(count_done), &done);
        });
        EXPECT_EQ(std::vector<std::string>{"int 7"}, main_log);
        // The done function waits for the queued delivery: it is still at 0 after the send in the
        // first row, and already at 1 in the two rows that queue nothing.
        EXPECT_EQ(c.queued ? 0 : 1, done);
        // The target's log is filled at this point only in the chained row: queued gives 0, not
        // delivered gives 0, and delivered without a queue gives 1.
        EXPECT_EQ(c.queued || !c.delivered ? 0u : 1u, target_log.size());

        // The end time lies far ahead, so that whatever was queued on the target comes due in this
        // one run.
        if (!c.chained) scheduler_run(target.get(), 1.0e15);
        EXPECT_EQ(c.delivered ? 1u : 0u, target_log.size());
        if (c.delivered) { EXPECT_EQ("int 7", target_log.front()); }
        EXPECT_EQ(1, done);  // exactly once, whichever way it went
        // A second run shows that nothing is left on the scheduler that would call the done
        // function again.
        if (!c.chained) scheduler_run(target.get(), 1.0e15);
        EXPECT_EQ(1, done);

        through_remove(hub, target.get(), on_target);
        through_remove(hub, nullptr, on_main);
        through_release(hub);
    }
}

TEST_F(ThroughTest, QueuedMessagesKeepTheirOrderAndAtoms)
{
    t_through *hub = through_new(gensym("tst_through_order"));
    Scheduler sender(scheduler_new());
    Scheduler target(scheduler_new());
    std::vector<std::string> log;
    Receiver *r = receiver(&log);
    ASSERT_EQ(0, through_add(hub, target.get(), r));
    send_on_thread(sender.get(), [&] {
        // These atoms are local to the lambda and gone by the time the target scheduler runs, so a
        // queue that kept the pointer would read dead memory.
        t_atom a[2];
        atom_setsym(a, gensym("x"));
        atom_setlong(a + 1, 9);
        through_sendmessage(hub, sender.get(), nullptr, 0, gensym("first"), 2, a);
        atom_setsym(a, gensym("changed"));  // the queue keeps its own copy
        through_sendbang(hub, sender.get(), nullptr);
        through_sendint(hub, sender.get(), nullptr, 3);
    });
    // The sending thread has already been joined here, so an empty log means that the messages
    // wait for the target scheduler and not for the thread.
    EXPECT_TRUE(log.empty());
    scheduler_run(target.get(), 1.0e15);
    EXPECT_EQ((std::vector<std::string>{"first x 9", "bang", "int 3"}), log);
    through_remove(hub, target.get(), r);
    through_release(hub);
}

TEST_F(ThroughTest, TargetHearsHandlesendAfterTheDeliveries)
{
    t_through *hub = through_new(gensym("tst_through_target"));
    std::vector<std::string> log;
    Receiver *r = receiver(&log);
    // The target is not added to the hub; it is passed with the send. It shares the log with the
    // real receiver, which makes the order of delivery and "handlesend" visible.
    Receiver *target = receiver(&log);
    ASSERT_EQ(0, through_add(hub, nullptr, r));
    t_atom a;
    atom_setlong(&a, 4);
    through_sendmessage_noflags(hub, nullptr, &target->ob, gensym("int"), 1, &a);
    EXPECT_EQ((std::vector<std::string>{"int 4", "handlesend tst_through_target int 4"}), log);
    through_remove(hub, nullptr, r);
    through_release(hub);
}

TEST_F(ThroughTest, BusyPeerListConnectsNothing)
{
    t_through *hub = through_new(gensym("tst_through_busy"));
    Scheduler first(scheduler_new());
    Scheduler second(scheduler_new());
    std::vector<std::string> first_log, second_log;
    Receiver *r1 = receiver(&first_log);
    Receiver *r2 = receiver(&second_log);
    ASSERT_EQ(0, through_add(hub, first.get(), r1));
    ASSERT_NE(nullptr, through_peerslock(hub));
    EXPECT_EQ(1, through_peercount(hub));

    // Holding the read lock makes the peer list busy. Adding under a scheduler that has no peer
    // yet needs a new entry in that list, and through_add answers -1 instead of waiting for the
    // lock.
    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_rdlock(through_peerslock(hub)));
    EXPECT_EQ(-1, through_add(hub, second.get(), r2));
    systhread_rwlock_rdunlock(through_peerslock(hub));
    EXPECT_EQ(1, through_peercount(hub));  // the new peer was freed (the leak check sees it)
    // The refused add must leave the hub working: the first receiver still hears the bang and the
    // second hears nothing.
    through_sendbang(hub, nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"bang"}, first_log);
    EXPECT_TRUE(second_log.empty());

    // The same add succeeds once the lock is free, which shows that the refusal left nothing
    // behind that blocks a retry.
    ASSERT_EQ(0, through_add(hub, second.get(), r2));
    EXPECT_EQ(2, through_peercount(hub));
    through_remove(hub, first.get(), r1);
    EXPECT_EQ(1, through_peercount(hub));
    through_remove(hub, second.get(), r2);
    EXPECT_EQ(0, through_peercount(hub));
    through_release(hub);
}

TEST_F(ThroughTest, MessagesToTheHubObjectGoThroughIt)
{
    t_through *hub = through_new(gensym("tst_through_typed"));
    std::vector<std::string> log;
    Receiver *r = receiver(&log);
    ASSERT_EQ(0, through_add(hub, nullptr, r));
    t_atom a[2];
    atom_setlong(a, 5);
    atom_setlong(a + 1, 6);
    // The messages are sent to the hub as an object, not through through_send. "bar" arrives with
    // its own selector, and with a count of 1 it carries the 5 but not the 6.
    object_method_typed(hub, gensym("int"), 1, a, nullptr);
    object_method_typed(hub, gensym("list"), 2, a, nullptr);
    object_method_typed(hub, gensym("bar"), 1, a, nullptr);
    EXPECT_EQ((std::vector<std::string>{"int 5", "list 5 6", "bar 5"}), log);
    EXPECT_EQ(nullptr, object_method(hub, gensym("dblclick")));
    through_remove(hub, nullptr, r);
    through_release(hub);
}

// Main-thread sends read a snapshot of the peer list: it must follow every add and remove.
TEST_F(ThroughTest, MainThreadSendsFollowEveryPeerChange)
{
    t_through *hub = through_new(gensym("tst_through_snapshot"));
    Scheduler first(scheduler_new());
    Scheduler second(scheduler_new());
    std::vector<std::string> first_log, second_log;
    Receiver *r1 = receiver(&first_log);
    Receiver *r2 = receiver(&second_log);
    // The expectations describe the hub after the step has been made: who hears the next send and
    // how many peers are left.
    struct Step {
        const char *label;
        bool add;           // else remove
        int which;          // 1 or 2
        bool off_main;      // the change is made on a thread of its own
        bool first_hears, second_hears;
        int32_t peers;
    };
    // These steps are one sequence, not separate cases, since each starts from the peers the one
    // before it left. After the fourth both receivers are in, so removing the second leaves 1 peer
    // and removing the first leaves 0.
    const Step steps[] = {
        {"first added", true, 1, false, true, false, 1},
        {"second added on another thread", true, 2, true, true, true, 2},
        {"first removed", false, 1, false, false, true, 1},
        {"first added again on another thread", true, 1, true, true, true, 2},
        {"second removed on another thread", false, 2, true, true, false, 1},
        {"first removed on another thread", false, 1, true, false, false, 0},
        {"second added again", true, 2, false, false, true, 1},
        {"second removed", false, 2, false, false, false, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        t_scheduler *s = step.which == 1 ? first.get() : second.get();
        Receiver *r = step.which == 1 ? r1 : r2;
        // ASSERT_EQ returns from the enclosing function, here the lambda, so a failed add ends the
        // change but not the loop over the steps.
        auto change = [&] {
            if (step.add) ASSERT_EQ(0, through_add(hub, s, r));
            else through_remove(hub, s, r);
        };
        if (step.off_main) {
            // Joining first means that the change is complete before the peer count is read and
            // the message is sent.
            std::thread worker(change);
            worker.join();
        } else {
            change();
        }
        EXPECT_EQ(step.peers, through_peercount(hub));
        first_log.clear();
        second_log.clear();
        // The send is made from the test's own thread in every step, so a change made on another
        // thread must be visible here as well.
        through_sendint(hub, nullptr, nullptr, 7);
        EXPECT_EQ(step.first_hears, !first_log.empty());
        EXPECT_EQ(step.second_hears, !second_log.empty());
    }
    through_release(hub);
}

// Leaves its hub while hearing a message: (hub, scheduler) it subscribed with.
struct Leaver {
    t_object ob;
    t_through *hub;
    // Must be the scheduler given to through_add, because leaver_int passes it back to
    // through_remove.
    t_scheduler *scheduler;
    int32_t heard;
};

// The removal runs inside the hub's own send, while that send is still going through its peers.
// Counting first records the message that triggers the leave.
void *leaver_int(Leaver *x, t_atom_long)
{
    ++x->heard;
    through_remove(x->hub, x->scheduler, x);
    return nullptr;
}

t_class *leaver_class()
{
    static t_class *c = test_class_new("tst_through_leaver", sizeof(Leaver), [](t_class *made) {
        class_addmethod(made, as_method(leaver_int), "int", ZOL_ARG_LONG, 0);
    });
    return c;
}

// The leaver's peer goes with it, in the middle of the walk over the peers: the walk goes on
// to the next peer, and the gone peer is freed once the send is over (the sanitizer build
// sees a use after free or a leak).
TEST_F(ThroughTest, AReceiverLeavingDuringAMainThreadSendEndsWell)
{
    t_through *hub = through_new(gensym("tst_through_leaving"));
    Scheduler first(scheduler_new());
    Scheduler second(scheduler_new());
    auto *leaver = static_cast<Leaver *>(object_alloc(leaver_class()));
    owned.emplace_back(&leaver->ob);
    leaver->hub = hub;
    leaver->scheduler = first.get();
    std::vector<std::string> log;
    Receiver *stays = receiver(&log);
    // The two receivers join under different schedulers, so each has a peer of its own and the
    // leaver's peer empties when it goes.
    ASSERT_EQ(0, through_add(hub, first.get(), leaver));
    ASSERT_EQ(0, through_add(hub, second.get(), stays));
    through_sendint(hub, nullptr, nullptr, 1);
    EXPECT_EQ(1, leaver->heard);
    EXPECT_EQ(std::vector<std::string>{"int 1"}, log);
    EXPECT_EQ(1, through_peercount(hub));
    // The second send shows that the leave lasted: the leaver's count stays at 1 while the other
    // receiver logs "int 2".
    through_sendint(hub, nullptr, nullptr, 2);
    EXPECT_EQ(1, leaver->heard);
    EXPECT_EQ((std::vector<std::string>{"int 1", "int 2"}), log);
    through_remove(hub, second.get(), stays);
    through_release(hub);
}

}  // namespace

}  // namespace through_test
}  // namespace
