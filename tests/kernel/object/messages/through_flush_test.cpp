// SPDX-License-Identifier: GPL-3.0-or-later
/* A hub's own output and its clock function, called by name: what goes out of the hub's outlet
   for each selector, and a flush that sends the whole queue in order, empties it and lets each
   message's done function run once. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/through_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/atoms.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_through.h"

namespace {
namespace through_flush_test {

namespace {

// Writes what it hears into a vector the test owns. The pointer must be set before the first
// message, and the vector must outlive the listener, so the tests declare their logs before their
// listeners.
struct Listener {
    t_object ob;
    std::vector<std::string> *log;
};

void *listener_bang(Listener *x) { x->log->push_back("bang"); return nullptr; }
void *listener_int(Listener *x, t_atom_long n)
{
    x->log->push_back("int " + std::to_string(n));
    return nullptr;
}
// std::to_string prints six decimals, so 2.5 is logged as "float 2.500000", while the same atom in
// a list goes through message_words and reads "2.50".
void *listener_float(Listener *x, double f)
{
    x->log->push_back("float " + std::to_string(f));
    return nullptr;
}
void *listener_anything(Listener *x, t_symbol *s, int32_t ac, t_atom *av)
{
    x->log->push_back(message_words(s, ac, av));
    return nullptr;
}

t_class *listener_class()
{
    static t_class *c = test_class_new("tst_through_flush_listener", sizeof(Listener),
                                       [](t_class *made) {
        class_addmethod(made, as_method(listener_bang), "bang", 0);
        class_addmethod(made, as_method(listener_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(listener_float), "float", ZOL_ARG_FLOAT, 0);
        // One method serves both entries, since the selector it is handed tells a list from any
        // other message.
        class_addmethod(made, as_method(listener_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(listener_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return c;
}

// Taking a void pointer lets one deleter serve listeners and schedulers alike, as both are freed
// with object_free.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_object, ObjectFree>;
using Scheduler = std::unique_ptr<t_scheduler, ObjectFree>;

Owned listener(std::vector<std::string> *log)
{
    auto *x = static_cast<Listener *>(object_alloc(listener_class()));
    x->log = log;
    // The object header is the first member, so its address is also the listener's, and freeing
    // through it frees the whole listener.
    return Owned(&x->ob);
}

// The argument is the address of a plain int. The increment has no locking, so the test must not
// read the counter while another thread could run this.
void count_done(void *argument)
{
    ++*static_cast<int *>(argument);
}

}  // namespace

TEST(ThroughFlushTest, OutputSendsEachSelectorOutOfTheHubsOwnOutlet)
{
    t_through *hub = through_new(gensym("tst_through_output"));
    ASSERT_NE(nullptr, hub);
    Scheduler peer_scheduler(scheduler_new());
    t_scheduler *other = peer_scheduler.get();
    std::vector<std::string> main_log, peer_log;
    Owned on_main = listener(&main_log);
    Owned on_peer = listener(&peer_log);
    // A null scheduler puts the receiver on the hub itself, while naming another scheduler puts it
    // on that scheduler's peer, which through_peer returns.
    ASSERT_EQ(0, through_add(hub, nullptr, on_main.get()));
    ASSERT_EQ(0, through_add(hub, other, on_peer.get()));

    t_atom args[2];
    atom_setfloat(args, 2.5);
    atom_setsym(args + 1, gensym("b"));
    struct Case { const char *selector; int32_t ac; const char *want; };
    // Each case sends the first ac atoms of 2.5 and b. The int case passes both, yet only "int 2"
    // arrives: 2.5 loses its fraction and b is dropped.
    const Case cases[] = {
        {"bang", 0, "bang"},
        {"int", 2, "int 2"},          // the first atom, read as an integer
        {"float", 1, "float 2.500000"},
        {"list", 2, "list 2.50 b"},
        {"set", 2, "set 2.50 b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        main_log.clear();
        peer_log.clear();
        through_output(hub, gensym(c.selector), c.ac, args);
        EXPECT_EQ(std::vector<std::string>{c.want}, main_log);
        EXPECT_TRUE(peer_log.empty());  // a peer's receivers hang on the peer's outlet
        through_output(through_peer(hub, other), gensym(c.selector), c.ac, args);
        EXPECT_EQ(std::vector<std::string>{c.want}, peer_log);
        // The main log still holds just the line from the first call, so output through the peer
        // did not also go out of the hub's outlet.
        EXPECT_EQ(1u, main_log.size());
    }
    through_remove(hub, other, on_peer.get());
    through_remove(hub, nullptr, on_main.get());
    main_log.clear();
    through_output(hub, gensym("bang"), 0, nullptr);  // no receiver: nothing, no harm
    EXPECT_TRUE(main_log.empty());
    through_release(hub);
}

TEST(ThroughFlushTest, FlushSendsTheWholeQueueInOrderOnce)
{
    t_through *hub = through_new(gensym("tst_through_flush"));
    ASSERT_NE(nullptr, hub);
    Scheduler sender_owned(scheduler_new());
    Scheduler target_owned(scheduler_new());
    t_scheduler *sender = sender_owned.get();
    t_scheduler *target = target_owned.get();
    std::vector<std::string> log;
    Owned on_target = listener(&log);
    ASSERT_EQ(0, through_add(hub, target, on_target.get()));
    t_through *peer = through_peer(hub, target);
    ASSERT_NE(hub, peer);

    int done = 0;
    std::thread worker([&] {
        // The worker takes on the sender's scheduler for its sends and gives it up again before
        // the thread ends.
        scheduler_set(sender);
        t_atom a;
        atom_setlong(&a, 4);
        // The atom lives on the worker's stack and is gone by the time of the flush, so "int 4"
        // and "go 4" arriving later show that the queue holds the values itself. All three
        // messages share one counter.
        through_send(hub, sender, nullptr, 0, gensym("int"), 1, &a, as_method(count_done), &done);
        through_send(hub, sender, nullptr, 0, gensym("go"), 1, &a, as_method(count_done), &done);
        through_send(hub, sender, nullptr, 0, gensym("bang"), 0, nullptr, as_method(count_done),
                     &done);
        scheduler_set(nullptr);
    });
    // The log and the counter have no lock, so the main thread reads them only after the worker
    // has ended.
    worker.join();
    // Sending from the worker only queued the messages: nothing is delivered, and no done function
    // runs, before the target's peer is flushed.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, done);

    through_flush(peer);
    EXPECT_EQ((std::vector<std::string>{"int 4", "go 4", "bang"}), log);
    EXPECT_EQ(3, done);

    // The queue is empty again: neither another flush nor the clock sends anything twice.
    through_flush(peer);
    // Running the target's scheduler gives a clock set by the sends its chance to fire. The log
    // and the counter must both stay at 3.
    scheduler_run(target, 1.0e15);
    EXPECT_EQ(3u, log.size());
    EXPECT_EQ(3, done);

    // The receiver is taken out while it and its scheduler are still alive, and only then is the
    // hub released. The owning pointers free both at the end of the test.
    through_remove(hub, target, on_target.get());
    through_release(hub);
}

}  // namespace through_flush_test
}  // namespace
