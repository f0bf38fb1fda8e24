// SPDX-License-Identifier: GPL-3.0-or-later
/* A hub's flat receiver list: a main-thread send made inside another send goes straight to the
   receivers' outlets, in the order the hubs' outlets serve them, and follows every change of
   the receivers, even one made by a delivery or on another thread. Receivers that are not
   outlets, or were freed, are served by the outlets as before. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/through_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_through.h"

namespace {
namespace through_receivers_test {

namespace {

using Log = std::vector<std::string>;

/* Hears through an outlet of its own, as a receive does: the outlet is what subscribes. A
   pending action runs once, on the next message it hears. */
struct Listener {
    t_object ob;
    Log *log;
    const char *tag;
    t_outlet *out;
    std::function<void()> *action;
};

void *listener_int(Listener *x, t_atom_long n)
{
    x->log->push_back(std::string(x->tag) + " " + std::to_string(n));
    if (std::function<void()> *action = x->action) {
        x->action = nullptr;
        (*action)();
    }
    return nullptr;
}

void *listener_anything(Listener *x, t_symbol *s, int32_t ac, t_atom *av)
{
    std::string text = std::string(x->tag) + " " + s->s_name;
    for (int32_t i = 0; i < ac; ++i) text += std::string(" ") + atom_string(av + i);
    x->log->push_back(text);
    return nullptr;
}

void *listener_bang(Listener *x)
{
    x->log->push_back(std::string(x->tag) + " bang");
    return nullptr;
}

void *listener_float(Listener *x, double f)
{
    x->log->push_back(std::string(x->tag) + " float " + std::to_string(f));
    return nullptr;
}

t_class *listener_class()
{
    static t_class *c = test_class_new("tst_flat_listener", sizeof(Listener), [](t_class *made) {
        class_addmethod(made, as_method(listener_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(listener_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(listener_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(listener_bang), "bang", 0);
        class_addmethod(made, as_method(listener_float), "float", ZOL_ARG_FLOAT, 0);
    });
    return c;
}

void *listener_int_renewed(Listener *x, t_atom_long n)
{
    x->log->push_back(std::string(x->tag) + " renewed " + std::to_string(n));
    return nullptr;
}

/* A class whose int method the tests replace. */
t_class *replaced_class()
{
    static t_class *c = test_class_new("tst_flat_replaced", sizeof(Listener), [](t_class *) {});
    return c;
}

/* Runs its function from its bang method, fed by an outlet: the function runs inside a send. */
struct Caller {
    t_object ob;
    const std::function<void()> *call;
};

void *caller_bang(Caller *x)
{
    (*x->call)();
    return nullptr;
}

t_class *caller_class()
{
    static t_class *c = test_class_new("tst_flat_caller", sizeof(Caller), [](t_class *made) {
        class_addmethod(made, as_method(caller_bang), "bang", 0);
    });
    return c;
}

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_object, ObjectFree>;
using Scheduler = std::unique_ptr<t_scheduler, ObjectFree>;

enum class From { outside, inside };  // a send made on its own, or inside another send

class ThroughReceiversTest : public testing::Test {
protected:
    Listener *listener(const char *tag)
    {
        auto *x = static_cast<Listener *>(object_alloc(listener_class()));
        x->log = &log;
        x->tag = tag;
        x->out = outlet_new(x, nullptr);
        outlet_add(x->out, x);
        owned.emplace_back(&x->ob);
        return x;
    }
    void send(From from, const std::function<void()> &call)
    {
        if (from == From::outside) {
            call();
            return;
        }
        auto *caller = static_cast<Caller *>(object_alloc(caller_class()));
        Owned kept(&caller->ob);
        caller->call = &call;
        t_outlet *out = outlet_new(caller, nullptr);
        outlet_add(out, caller);
        outlet_bang(out);
    }
    // What one int sent to the hub reaches.
    Log heard(From from, t_through *hub, t_atom_long n)
    {
        log.clear();
        send(from, [&] { through_sendint(hub, nullptr, nullptr, n); });
        return log;
    }
    Log log;
    std::vector<Owned> owned;
};

const From both[] = {From::outside, From::inside};

// The main hub's receivers newest first, then each peer's, the peers in the order made.
TEST_F(ThroughReceiversTest, ReceiversHearInTheOrderTheOutletsServe)
{
    t_through *hub = through_new(gensym("tst_flat_order"));
    Scheduler first(scheduler_new());
    Scheduler second(scheduler_new());
    Listener *a = listener("a"), *b = listener("b"), *c = listener("c"), *d = listener("d"),
             *e = listener("e"), *f = listener("f"), *g = listener("g");
    ASSERT_EQ(0, through_add(hub, first.get(), c->out));
    ASSERT_EQ(0, through_add(hub, nullptr, a->out));
    ASSERT_EQ(0, through_add(hub, second.get(), e->out));
    ASSERT_EQ(0, through_add(hub, first.get(), d->out));
    ASSERT_EQ(0, through_add(hub, nullptr, b->out));
    for (From from : both) {
        SCOPED_TRACE(from == From::inside ? "inside a send" : "on its own");
        EXPECT_EQ((Log{"b 1", "a 1", "d 1", "c 1", "e 1"}), heard(from, hub, 1));
    }
    through_remove(hub, nullptr, a->out);
    through_remove(hub, first.get(), d->out);
    ASSERT_EQ(0, through_add(hub, first.get(), g->out));
    ASSERT_EQ(0, through_add(hub, nullptr, f->out));
    for (From from : both) {
        SCOPED_TRACE(from == From::inside ? "inside a send" : "on its own");
        EXPECT_EQ((Log{"f 2", "b 2", "g 2", "c 2", "e 2"}), heard(from, hub, 2));
    }
    through_remove(hub, nullptr, b->out);
    through_remove(hub, nullptr, f->out);
    through_remove(hub, first.get(), c->out);
    through_remove(hub, first.get(), g->out);
    through_remove(hub, second.get(), e->out);
    EXPECT_TRUE(heard(From::inside, hub, 3).empty());
    through_release(hub);
}

// Every kind of message reaches the receivers as the outlets would hand it on.
TEST_F(ThroughReceiversTest, EveryMessageArrivesAsTheOutletsWouldHandItOn)
{
    t_through *hub = through_new(gensym("tst_flat_kinds"));
    Scheduler peer(scheduler_new());
    Listener *a = listener("a"), *b = listener("b");
    ASSERT_EQ(0, through_add(hub, nullptr, a->out));
    ASSERT_EQ(0, through_add(hub, peer.get(), b->out));
    t_atom atoms[2];
    atom_setlong(atoms, 3);
    atom_setsym(atoms + 1, gensym("x"));
    t_atom real;
    atom_setfloat(&real, 2.75);
    struct Case { const char *selector; int32_t ac; t_atom *av; const char *want; };
    const Case cases[] = {
        {"int", 1, atoms, "3"},           {"int", 1, &real, "2"},
        {"int", 0, nullptr, "0"},         {"bang", 0, nullptr, "bang"},
        {"float", 1, &real, "float 2.750000"}, {"list", 2, atoms, "list 3 x"},
        {"foo", 2, atoms, "foo 3 x"},     {"list", 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selector << " " << c.ac);
        Log want;
        if (c.want) want = {std::string("a ") + c.want, std::string("b ") + c.want};
        for (From from : both) {
            log.clear();
            send(from, [&] {
                through_send(hub, nullptr, nullptr, 0, gensym(c.selector), c.ac, c.av, nullptr,
                             nullptr);
            });
            EXPECT_EQ(want, log) << (from == From::inside ? "inside a send" : "on its own");
        }
    }
    through_remove(hub, nullptr, a->out);
    through_remove(hub, peer.get(), b->out);
    through_release(hub);
}

// A delivery that changes the receivers: those taken out are skipped at once, those added hear
// the next message.
TEST_F(ThroughReceiversTest, ChangesMadeByADeliveryTakeEffectAsTheOutletsWould)
{
    struct Case {
        const char *label;
        bool off_main;     // the change is made on a thread of its own, during the delivery
        bool removes_last; // else adds one
        bool last_on_peer; // the last receiver is served by a peer, which goes with it
        Log first, second;
    };
    const Case cases[] = {
        {"the last taken out", false, true, false, {"x 1", "y 1"}, {"x 2", "y 2"}},
        {"the last and its peer taken out", false, true, true, {"x 1", "y 1"}, {"x 2", "y 2"}},
        {"one added", false, false, false, {"x 1", "y 1", "z 1"}, {"n 2", "x 2", "y 2", "z 2"}},
        {"the last taken out on another thread", true, true, false, {"x 1", "y 1"},
         {"x 2", "y 2"}},
        {"one added on another thread", true, false, true, {"x 1", "y 1", "z 1"},
         {"n 2", "x 2", "y 2", "z 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_through *hub = through_new(gensym("tst_flat_changes"));
        Scheduler peer(scheduler_new());
        t_scheduler *last_on = c.last_on_peer ? peer.get() : nullptr;
        Listener *z = listener("z"), *y = listener("y"), *x = listener("x"), *n = listener("n");
        ASSERT_EQ(0, through_add(hub, last_on, z->out));
        ASSERT_EQ(0, through_add(hub, nullptr, y->out));
        ASSERT_EQ(0, through_add(hub, nullptr, x->out));
        std::function<void()> change = [&] {
            if (c.removes_last) through_remove(hub, last_on, z->out);
            else ASSERT_EQ(0, through_add(hub, nullptr, n->out));
        };
        std::function<void()> action = change;
        if (c.off_main) {
            action = [&] {
                std::thread worker(change);
                worker.join();
            };
        }
        y->action = &action;
        EXPECT_EQ(c.first, heard(From::inside, hub, 1));
        EXPECT_EQ(c.second, heard(From::inside, hub, 2));
        through_remove(hub, nullptr, x->out);
        through_remove(hub, nullptr, y->out);
        if (!c.removes_last) {
            through_remove(hub, nullptr, n->out);
            through_remove(hub, last_on, z->out);
        }
        EXPECT_EQ(0, through_peercount(hub));
        through_release(hub);
    }
}

// A receive's own cords changed between sends, or by an earlier receive's delivery, are
// followed at once: each int reaches what the receive's outlet reaches by then.
TEST_F(ThroughReceiversTest, AReceivesCordChangesAreFollowedAtOnce)
{
    enum class Change { moved, added, target_freed };
    struct Case {
        const char *label;
        bool by_delivery;  // else between the two sends, with one receive
        Change change;
        Log first, second;
    };
    const Case cases[] = {
        {"moved between sends", false, Change::moved, {"y 1"}, {"o 2"}},
        {"added between sends", false, Change::added, {"y 1"}, {"o 2", "y 2"}},
        {"target freed between sends", false, Change::target_freed, {"t 1"}, {}},
        {"moved by a delivery", true, Change::moved, {"x 1", "o 1"}, {"x 2", "o 2"}},
        {"added by a delivery", true, Change::added, {"x 1", "o 1", "y 1"},
         {"x 2", "o 2", "y 2"}},
        {"target freed by a delivery", true, Change::target_freed, {"x 1"}, {"x 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_through *hub = through_new(gensym("tst_flat_cords"));
        Listener *y = listener("y"), *x = listener("x"), *o = listener("o");
        Listener *t = nullptr;
        if (c.change == Change::target_freed) {
            t = listener("t");
            owned.back().release();  // freed by the change
            outlet_rm(y->out, y);
            outlet_add(y->out, t);
        }
        ASSERT_EQ(0, through_add(hub, nullptr, y->out));
        if (c.by_delivery) {
            ASSERT_EQ(0, through_add(hub, nullptr, x->out));
        }
        std::function<void()> change = [&] {
            if (c.change == Change::target_freed) {
                object_free(t);
                return;
            }
            if (c.change == Change::moved) outlet_rm(y->out, y);
            outlet_add(y->out, o);
        };
        heard(From::inside, hub, 0);  // the receivers' targets found once before
        if (c.by_delivery) x->action = &change;
        EXPECT_EQ(c.first, heard(From::inside, hub, 1));
        if (!c.by_delivery) change();
        EXPECT_EQ(c.second, heard(From::inside, hub, 2));
        if (c.by_delivery) through_remove(hub, nullptr, x->out);
        through_remove(hub, nullptr, y->out);
        through_release(hub);
    }
}

// A class's int method replaced by an earlier receive's delivery: the next receive's int calls
// the new one.
TEST_F(ThroughReceiversTest, AMethodReplacedByADeliveryIsCalledAtOnce)
{
    t_class *c = replaced_class();
    ASSERT_EQ(ZOL_ERR_NONE, class_addmethod(c, as_method(listener_int), "int", ZOL_ARG_LONG, 0));
    t_through *hub = through_new(gensym("tst_flat_replaced"));
    auto *t = static_cast<Listener *>(object_alloc(c));
    Owned kept(&t->ob);
    t->log = &log;
    t->tag = "t";
    t->action = nullptr;
    Listener *y = listener("y"), *x = listener("x");
    outlet_rm(y->out, y);
    outlet_add(y->out, t);
    ASSERT_EQ(0, through_add(hub, nullptr, y->out));
    ASSERT_EQ(0, through_add(hub, nullptr, x->out));
    EXPECT_EQ((Log{"x 1", "t 1"}), heard(From::inside, hub, 1));
    std::function<void()> replace = [&] {
        class_addmethod(c, as_method(listener_int_renewed), "int", ZOL_ARG_LONG, 0);
    };
    x->action = &replace;
    EXPECT_EQ((Log{"x 2", "t renewed 2"}), heard(From::inside, hub, 2));
    through_remove(hub, nullptr, x->out);
    through_remove(hub, nullptr, y->out);
    through_release(hub);
}

// Receivers that are not outlets, and an outlet freed without leaving, are left to the hubs'
// outlets: every live receiver still hears, in order; the freed one took its cord along.
TEST_F(ThroughReceiversTest, ReceiversTheListCannotServeAreServedByTheOutlets)
{
    t_through *hub = through_new(gensym("tst_flat_others"));
    Scheduler peer(scheduler_new());
    Listener *a = listener("a"), *b = listener("b"), *c = listener("c");
    ASSERT_EQ(0, through_add(hub, peer.get(), c));  // the object itself, not an outlet
    ASSERT_EQ(0, through_add(hub, nullptr, a->out));
    ASSERT_EQ(0, through_add(hub, nullptr, b->out));
    for (From from : both) {
        SCOPED_TRACE(from == From::inside ? "inside a send" : "on its own");
        EXPECT_EQ((Log{"b 1", "a 1", "c 1"}), heard(from, hub, 1));
    }
    through_remove(hub, peer.get(), c);
    EXPECT_EQ((Log{"b 2", "a 2"}), heard(From::inside, hub, 2));

    t_outlet *gone = a->out;
    outlet_delete(gone);
    a->out = nullptr;
    {
        // The hub's outlet lost its cord to it. The flat list still names its memory, which
        // may hold another outlet by now (object slots are reused): that one is served and
        // reports what it cannot take, once at most.
        ConsoleCapture console;
        EXPECT_EQ((Log{"b 3"}), heard(From::inside, hub, 3));
        std::vector<CapturedLine> lines = console.lines();
        ASSERT_GE(1u, lines.size()) << console.joined();
        for (const CapturedLine &line : lines) EXPECT_EQ(POST_KIND_ERROR, line.kind) << line.text;
    }
    through_remove(hub, nullptr, gone);
    EXPECT_EQ((Log{"b 4"}), heard(From::inside, hub, 4));
    through_remove(hub, nullptr, b->out);
    through_release(hub);
}

}  // namespace

}  // namespace through_receivers_test
}  // namespace
