// SPDX-License-Identifier: GPL-3.0-or-later
/* Grabbing: a send whose receiver answers through the lent outlets of the grabbing object. */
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
#include "support/false_restrict.h"

namespace {
namespace outlet_grab_test {

using namespace inout;

namespace {

/* Grab */

// A grab target: "query" answers 7 out of its outlet 0, a bang out of 1 and 9 out of 2.
struct Answerer {
    t_object ob;
    const char *name;
};

void *answerer_query(Answerer *x, t_symbol *, int32_t ac, t_atom *av)
{
    ZOL_FALSE_RESTRICT_BEGIN
    probe_log.push_back(std::string(x->name) + " query " + std::to_string(ac) +
                  (ac ? " " + std::string(atom_string(av)) : std::string()));
    ZOL_FALSE_RESTRICT_END
    outlet_int(outlet_nth(x, 0), 7);
    outlet_bang(outlet_nth(x, 1));
    outlet_int(outlet_nth(x, 2), 9);
    return nullptr;
}

// "edges": a bang out of each of the outlets 59 to 61, around the most a grab lends.
void *answerer_edges(Answerer *x)
{
    for (int32_t i = 59; i <= 61; ++i) outlet_bang(outlet_nth(x, i));
    return nullptr;
}

// "drop": frees its own first outlet while the grab lends it other cords.
void *answerer_drop(Answerer *x)
{
    t_outlet *first = outlet_nth(x, 0);
    object_free(first);
    return nullptr;
}

class Grab : public InOutTest {
protected:
    Answerer *answerer(const char *name, int outlets)
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym("tst_answerer"));
        if (!c) {
            c = class_new("tst_answerer", nullptr, nullptr, sizeof(Answerer), nullptr, 0);
            class_addmethod(c, as_method(answerer_query), "query", ZOL_ARG_GIMME, 0);
            class_addmethod(c, as_method(answerer_edges), "edges", 0);
            class_addmethod(c, as_method(answerer_drop), "drop", 0);
            class_register(gensym("nobox"), c);
        }
        auto *x = keep(static_cast<Answerer *>(object_alloc(c)));
        x->name = name;
        for (int i = 0; i < outlets; ++i) outlet_append(x, nullptr, nullptr);
        return x;
    }
    // The answerer's own cords: outlet i goes to a probe named "<name>.own<i>".
    void connect_own(Answerer *x)
    {
        for (int32_t i = 0; i < outlet_count(x); ++i) {
            names.push_back(std::string(x->name) + ".own" + std::to_string(i));
            ASSERT_EQ(0, outlet_add(outlet_nth(x, i), probe(names.back().c_str())));
        }
    }
    // The grabbing object: lent outlets "lent0", "lent1", ..., then the grab outlet, then one
    // more that must never be lent.
    void grabber(int lent)
    {
        Probe *g = probe("grabber");
        for (int i = 0; i < lent; ++i) {
            t_outlet *out = outlet_append(g, nullptr, nullptr);
            names.push_back("lent" + std::to_string(i));
            ASSERT_EQ(0, outlet_add(out, probe(names.back().c_str())));
        }
        grab = outlet_append(g, nullptr, nullptr);
        t_outlet *after = outlet_append(g, nullptr, nullptr);
        ASSERT_EQ(0, outlet_add(after, probe("after")));
        first_lent = lent ? outlet_nth(g, 0) : grab;
    }
    std::deque<std::string> names;  // the probes keep pointers to these
    t_outlet *grab = nullptr;
    t_outlet *first_lent = nullptr;
};

TEST_F(Grab, ReceiverAnswersThroughTheLentOutlets)
{
    struct Case {
        int lent;      // outlets the grabber lends
        int outlets;   // outlets the receiver has
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {2, 2, {"T query 1 hello", "lent0 int 7 in 0 at 0", "lent1 bang"}},
        // More outlets than lent: the rest keep their own cords during the call.
        {2, 3,
         {"T query 1 hello", "lent0 int 7 in 0 at 0", "lent1 bang", "T.own2 int 9 in 0 at 0"}},
        {1, 3,
         {"T query 1 hello", "lent0 int 7 in 0 at 0", "T.own1 bang", "T.own2 int 9 in 0 at 0"}},
        // More lent than outlets: only as many as the receiver has.
        {3, 1, {"T query 1 hello", "lent0 int 7 in 0 at 0"}},
        // Nothing lent: the receiver's own cords.
        {0, 2, {"T query 1 hello", "T.own0 int 7 in 0 at 0", "T.own1 bang"}},
    };
    t_atom hello;
    atom_setsym(&hello, gensym("hello"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.lent) + " lent, " + std::to_string(c.outlets) + " outlets");
        grabber(c.lent);
        Answerer *t = answerer("T", c.outlets);
        connect_own(t);
        ASSERT_EQ(0, outlet_add(grab, t));
        probe_log.clear();
        EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("query"), 1, &hello));
        EXPECT_EQ(c.want, probe_log);

        // Afterwards the receiver's outlets are its own again.
        probe_log.clear();
        answerer_query(t, gensym("query"), 0, nullptr);
        std::vector<std::string> own = {"T query 0"};
        const char *said[] = {"int 7 in 0 at 0", "bang", "int 9 in 0 at 0"};
        for (int i = 0; i < c.outlets; ++i)
            own.push_back("T.own" + std::to_string(i) + " " + said[i]);
        EXPECT_EQ(own, probe_log);
    }
}

TEST_F(Grab, ReceiverFreeingALentOutletKeepsTheLendersCords)
{
    grabber(1);
    Answerer *t = answerer("T", 2);
    connect_own(t);
    ASSERT_EQ(0, outlet_add(grab, t));
    EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("drop"), 0, nullptr));
    EXPECT_EQ(1, outlet_count(t));

    // The grabber's lent outlet still has its cord; the freed outlet's own cord is gone.
    probe_log.clear();
    outlet_bang(first_lent);
    EXPECT_EQ(std::vector<std::string>{"lent0 bang"}, probe_log);
}

TEST_F(Grab, InletStandsForItsOwnerAndLostOwnersAreReported)
{
    grabber(1);
    Answerer *t = answerer("T", 1);
    Probe *holder = probe("holder");
    t_inlet *in = inlet4(t, t, nullptr, nullptr);
    t_inlet *orphan = inlet4(holder, holder, nullptr, nullptr);
    ASSERT_EQ(0, outlet_add(grab, in));
    ASSERT_EQ(0, outlet_add(grab, orphan));
    // The orphan's owner is no object: shaped as the container, the owner word is reachable.
    auto *shape = reinterpret_cast<t_obex_container *>(orphan);
    t_object *saved = shape->owner;
    shape->owner = nullptr;
    ConsoleCapture console;
    EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("query"), 0, nullptr));
    shape->owner = saved;
    EXPECT_EQ(1u, console.count("grab: can only connect to leftmost inlet"));
    EXPECT_EQ((std::vector<std::string>{"T query 0", "lent0 int 7 in 0 at 0"}), probe_log);
}

TEST_F(Grab, DroppedLikeAnySend)
{
    grabber(1);
    Answerer *t = answerer("T", 1);
    ASSERT_EQ(0, outlet_add(grab, t));
    EXPECT_EQ(0, outlet_grab(nullptr, first_lent, gensym("query"), 0, nullptr));
    EXPECT_EQ(0, outlet_grab(grab, first_lent, nullptr, 0, nullptr));
    EXPECT_EQ(0, outlet_grab_through(nullptr, first_lent, gensym("query"), 0, nullptr));
    outlet_disable(grab);
    EXPECT_EQ(0, outlet_grab(grab, first_lent, gensym("query"), 0, nullptr));
    EXPECT_EQ(0, outlet_grab_through(grab, first_lent, gensym("query"), 0, nullptr));
    EXPECT_TRUE(probe_log.empty());
}

TEST_F(Grab, ThroughTheOutletsAHubFeeds)
{
    grabber(2);
    // Two named receivers, each reached through an outlet of the hub.
    Probe *hub = probe("hub");
    t_outlet *to_first = outlet_new(hub, nullptr);
    t_outlet *to_second = outlet_new(hub, nullptr);
    Answerer *first = answerer("T1", 3);
    Answerer *second = answerer("T2", 3);
    connect_own(first);
    connect_own(second);
    ASSERT_EQ(0, outlet_add(to_first, first));
    ASSERT_EQ(0, outlet_add(to_second, second));
    ASSERT_EQ(0, outlet_add(grab, to_first));
    ASSERT_EQ(0, outlet_add(grab, to_second));
    ASSERT_EQ(0, outlet_add(grab, probe("not an outlet")));  // skipped
    EXPECT_EQ(1, outlet_grab_through(grab, first_lent, gensym("query"), 0, nullptr));
    // Newest cord first; the grab outlet and the one after it are never lent.
    EXPECT_EQ((std::vector<std::string>{"T2 query 0", "lent0 int 7 in 0 at 0", "lent1 bang",
                                        "T2.own2 int 9 in 0 at 0", "T1 query 0",
                                        "lent0 int 7 in 0 at 0", "lent1 bang",
                                        "T1.own2 int 9 in 0 at 0"}),
              probe_log);
}

TEST_F(Grab, LendsAtMostSixtyOutlets)
{
    grabber(62);
    Answerer *t = answerer("T", 62);
    connect_own(t);
    ASSERT_EQ(0, outlet_add(grab, t));
    EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("edges"), 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"lent59 bang", "T.own60 bang", "T.own61 bang"}), probe_log);
}

}  // namespace

}  // namespace outlet_grab_test
}  // namespace
