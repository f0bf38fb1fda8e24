// SPDX-License-Identifier: GPL-3.0-or-later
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
namespace outlet_test {

using namespace inout;

namespace {

// Adds nothing to InOutTest but a suite name of its own. The tests share probe_log, so one that
// sends several times clears it in between to compare each send alone.
class Outlet : public InOutTest {};

// Each new cord goes to the head of the table: adding A, B, C leaves C, B, A, and a send walks it
// in that order. Index 0 is therefore the newest cord.
TEST_F(Outlet, NewestConnectionServedFirst)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *a = probe("A"), *b = probe("B"), *c = probe("C");
    for (Probe *r : {a, b, c}) ASSERT_EQ(0, outlet_add(out, r));
    EXPECT_EQ(1, outlet_bang(out));
    EXPECT_EQ((std::vector<std::string>{"C bang", "B bang", "A bang"}), probe_log);
    EXPECT_EQ(0, outlet_connectionindex(out, c));
    // Minus one means not connected. Zero is a real position, so the result can't be used as a yes
    // or no.
    EXPECT_EQ(-1, outlet_connectionindex(out, source));

    // Without boxes behind the receivers every destination sits at 0 0: the order stays.
    outlet_sortconnections(out);
    probe_log.clear();
    outlet_bang(out);
    EXPECT_EQ((std::vector<std::string>{"C bang", "B bang", "A bang"}), probe_log);
}

TEST_F(Outlet, TypedAndUntypedDelivery)
{
    struct Case {
        const char *type;   // outlet type
        bool with_int;      // receiver answers "int"
        const char *want;   // what the receiver logs, or "" for nothing
        size_t complaints;  // "doesn't understand" lines
    };
    const Case cases[] = {
        {"int", true, "R int 5 in 0 at 0", 0},
        {nullptr, true, "R int 5 in 0 at 0", 0},
        {nullptr, false, "", 1},  // no conversion in the outlet
        {"int", false, "", 0},    // the cord caches nothing callable: silent
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "untyped") + (c.with_int ? " int" : " float"));
        probe_log.clear();
        Probe *source = probe("src");
        t_outlet *out = outlet_new(source, c.type);
        Probe *r = probe("R", c.with_int, true);
        // The cord is accepted in the last case too, since an "int" outlet may go to a receiver
        // with just "float". The silence checked below thus comes from the send and not from a
        // missing cord.
        ASSERT_EQ(0, outlet_add(out, r));
        ConsoleCapture console;
        // The result is 1 in each case, also when no method ran: it tells that the outlet sent,
        // not that the receiver understood.
        EXPECT_EQ(1, outlet_int(out, 5));
        EXPECT_EQ(c.complaints, console.count("doesn't understand \"int\""));
        if (*c.want) {
            EXPECT_EQ(std::vector<std::string>{c.want}, probe_log);
        } else {
            EXPECT_TRUE(probe_log.empty());
        }
    }
}

TEST_F(Outlet, ListSpreadsOverInletsLeftmostLast)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    // Inlet 2 is made before inlet 1, because a new inlet goes to the left of the ones made before
    // it. In the other order the second atom would reach inlet 2.
    intin(r, 2);
    floatin(r, 1);
    ASSERT_EQ(0, outlet_add(out, r));
    t_atom list[3];
    atom_setlong(list, 1);
    atom_setfloat(list + 1, 2.5);
    atom_setlong(list + 2, 3);
    EXPECT_EQ(1, outlet_list(out, gensym("list"), 3, list));
    // Atom 0 belongs to the leftmost inlet and is held back to the end: 2.5 goes to inlet 1, 3 to
    // inlet 2, and then 1 arrives as an int. The receiver has its other values by the time the
    // leftmost inlet hears.
    EXPECT_EQ((std::vector<std::string>{"R ft1 2.5", "R in2 3", "R int 1 in 0 at 0"}), probe_log);

    std::vector<std::string> as_list = probe_log;
    probe_log.clear();
    EXPECT_EQ(1, outlet_anything(out, gensym("list"), 3, list));  // the same path
    EXPECT_EQ(as_list, probe_log);
    probe_log.clear();
    EXPECT_EQ(1, outlet_list(out, gensym("list"), 0, nullptr));  // sent, nothing delivered
    EXPECT_TRUE(probe_log.empty());
}

// The same list sent by an object in the middle of a chain, down a lone cord: a receiver with a
// "list" method gets it whole, one without spreads it over its inlets, an empty one is sent.
void *list_relay_int(Probe *x, t_atom_long n)
{
    t_atom list[3];
    atom_setlong(list, n);
    atom_setfloat(list + 1, 2.5);
    atom_setlong(list + 2, 3);
    EXPECT_EQ(1, outlet_list(x->feed, gensym("list"), 3, list));
    EXPECT_EQ(1, outlet_list(x->feed, gensym("list"), 0, nullptr));
    return nullptr;
}

TEST_F(Outlet, NestedListReachesTheListMethodOrTheInlets)
{
    // A static built by a lambda: the class is made and registered once, also when the test is
    // repeated in the same process.
    static t_class *relays = [] {
        t_class *c = class_new("tst_list_relay", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(c, as_method(list_relay_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    static t_class *listeners = [] {
        t_class *c = class_new("tst_list_method", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        // The probe's "set" method serves as the "list" method, and it logs the selector it was
        // called with. It prints floats with two decimals, hence 2.50 in the log where the inlets
        // print 2.5.
        class_addmethod(c, as_method(probe_set), "list", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    for (bool with_list : {true, false}) {
        SCOPED_TRACE(with_list ? "list method" : "inlets");
        auto *relay = keep(static_cast<Probe *>(object_alloc(relays)));
        relay->feed = outlet_new(relay, nullptr);
        Probe *r = nullptr;
        if (with_list) {
            r = keep(static_cast<Probe *>(object_alloc(listeners)));
            r->name = "L";
        } else {
            r = probe("R");
            intin(r, 2);
            floatin(r, 1);
        }
        ASSERT_EQ(0, outlet_add(relay->feed, r));
        // The outermost send starts here and goes to the relay; the relay's own lists are then
        // sent from within that delivery.
        t_outlet *start = outlet_new(probe("src"), nullptr);
        ASSERT_EQ(0, outlet_add(start, relay));
        for (int round = 0; round < 2; ++round) {  // the second finds the entry cached
            probe_log.clear();
            EXPECT_EQ(1, outlet_int(start, 1));
            if (with_list) {
                EXPECT_EQ(std::vector<std::string>{"L list 1 2.50 3"}, probe_log);
            } else {
                EXPECT_EQ((std::vector<std::string>{"R ft1 2.5", "R in2 3", "R int 1 in 0 at 0"}),
                          probe_log);
            }
        }
    }
}

// The atoms decide the message. A single float goes out as "float"; a leading symbol becomes the
// selector and the rest its arguments, so set 4 arrives as "set" with one atom. Count 0 returns 0,
// unlike an empty outlet_list, which returns 1.
TEST_F(Outlet, OutletAtomsChoosesBySize)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    ASSERT_EQ(0, outlet_add(out, r));
    t_atom one_float, set_four[2];
    atom_setfloat(&one_float, 1.5);
    atom_setsym(set_four, gensym("set"));
    atom_setlong(set_four + 1, 4);
    struct Case {
        int16_t ac;
        t_atom *av;
        int32_t result;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {1, &one_float, 1, {"R float 1.5"}},
        {2, set_four, 1, {"R set 4"}},
        {0, set_four, 0, {}},  // count 0 reads nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ac);
        probe_log.clear();
        // The count passed is the case's own, not the size of the array. The last case offers set
        // 4 with count 0, so reading the atoms in spite of the count would show in the log.
        EXPECT_EQ(c.result, outlet_atoms(out, c.ac, c.av));
        EXPECT_EQ(c.want, probe_log);
    }
}

TEST_F(Outlet, ConnectionBookkeepingFaults)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    t_inlet *in = intin(r, 1);
    ConsoleCapture console;
    ASSERT_EQ(0, outlet_add(out, in));
    // The two calls answer in opposite senses: outlet_canadd returns 1 for yes, outlet_add returns
    // 0 for success and 1 for a refusal.
    EXPECT_EQ(0, outlet_canadd(out, in));
    EXPECT_EQ(0u, console.count("outlet_add: already in table"));  // canadd is silent
    EXPECT_EQ(1, outlet_add(out, in));
    EXPECT_EQ(1u, console.count("outlet_add: already in table"));
    // The table is searched for the exact receiver. It holds the inlet, so removing its owner
    // finds no entry, while outlet_isconnectedto looks through the inlet to the owner and answers
    // 1.
    outlet_rm(out, r);
    EXPECT_EQ(1u, console.count("outlet_rm: wasn't in table"));
    EXPECT_EQ(1, outlet_isconnectedto(out, r));  // through its inlet, untouched
    outlet_rm(out, in);
    EXPECT_EQ(0, outlet_isconnectedto(out, r));
    // Both ends knew of the cord, so taking it out of the inlet's list raised no complaint.
    EXPECT_EQ(0u, console.count("disconnect: not in inlet"));

    Probe *other = probe("other");
    // A live object of the wrong class. Each of the three calls below refuses it with one
    // "chainapply" line, so the running count goes 1, 2, 3; outlet_canadd, silent about a
    // duplicate, speaks here too.
    auto *not_an_outlet = reinterpret_cast<t_outlet *>(other);
    ASSERT_EQ(0, outlet_add(out, r));
    EXPECT_EQ(1, outlet_add(not_an_outlet, r));
    EXPECT_EQ(1u, console.count("chainapply"));
    EXPECT_EQ(0, outlet_canadd(not_an_outlet, r));
    EXPECT_EQ(2u, console.count("chainapply"));
    outlet_rm(not_an_outlet, r);
    EXPECT_EQ(3u, console.count("chainapply"));
    EXPECT_EQ(0, outlet_connectionindex(out, r));  // nothing else was touched
}

TEST_F(Outlet, FreeingAnOutletClearsItsReceivers)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    t_inlet *in = intin(r, 1);
    ASSERT_EQ(0, outlet_add(out, in));
    // Makes sure the inlet did record its source, so that the null after the delete proves a
    // removal. A record left behind would point at a freed outlet.
    ASSERT_NE(nullptr, inlet_sources(in));
    outlet_delete(out);
    EXPECT_EQ(nullptr, inlet_sources(in));
    // The owner's chain has to lose the outlet as well, or the owner would still lead to it.
    EXPECT_EQ(0, outlet_count(source));
}

// outlet_new and bangout put an outlet at the front, outlet_append at the end. The chain grows
// from right to left, right to left, right, last; inserting after left then gives left, middle,
// right, last.
TEST_F(Outlet, LayoutCalls)
{
    Probe *x = probe("x");
    t_outlet *right = outlet_new(x, "int");
    t_outlet *left = bangout(x);
    t_outlet *last = outlet_append(x, nullptr, nullptr);
    t_outlet *middle = outlet_insert_after(x, nullptr, gensym("float"), left);
    const t_outlet *want[] = {left, middle, right, last};
    ASSERT_EQ(4, outlet_count(x));
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], outlet_nth(x, i));
        // outlet_index is the inverse of outlet_nth: both count from 0 at the left.
        EXPECT_EQ(i, outlet_index(outlet_nth(x, i)));
    }
    // One past the end is answered with null, so a caller can walk the chain until it gets one.
    EXPECT_EQ(nullptr, outlet_nth(x, 4));
    EXPECT_NE(nullptr, outlet_class());
}

TEST_F(Outlet, DisabledOutletDropsEverything)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    ASSERT_EQ(0, outlet_add(out, probe("R")));
    outlet_disable(out);
    EXPECT_EQ(0, outlet_bang(out));
    // A null outlet gives the same answer as a disabled one: 0 and no delivery.
    EXPECT_EQ(0, outlet_bang(nullptr));
    EXPECT_TRUE(probe_log.empty());
}

/* The connection check */

// Receivers beside the probes: one that takes any message, one that takes none.
void *catchall_anything(Probe *x, t_symbol *s, int32_t ac, t_atom *)
{
    record(x, std::string("anything ") + s->s_name + " " + std::to_string(ac));
    return nullptr;
}

t_class *catchall_class()
{
    // Made on the first call and shared by the tests that follow, so the name is registered once.
    static t_class *c = [] {
        t_class *made = class_new("tst_catchall", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(made, as_method(catchall_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// No message method is added here, so an outlet of type "float" refuses it, while an untyped one
// connects to it without asking.
t_class *deaf_class()
{
    static t_class *c = test_class_new("tst_deaf", sizeof(Probe));
    return c;
}

// One that hands its messages on to a deaf object through "decorator".
struct Decorated {
    t_object ob;
    // Must be set before a cord to the object is checked, because the "decorator" method returns
    // it as it stands.
    t_object *inner;
};

void *decorated_inner(Decorated *x, t_symbol *)
{
    return x->inner;
}

t_class *decorated_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_decorated", nullptr, nullptr, sizeof(Decorated), nullptr,
                                  0);
        class_addmethod(made, as_method(decorated_inner), "decorator", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(Outlet, TypeCheckDecidesConnections)
{
    // A plain enum, so a case turns into a number for the trace: "to receiver 4" is
    // typed_int_inlet, counted from 0.
    enum Receiver { probe_int_float, probe_float_only, catchall, deaf, typed_int_inlet,
                    decorated_deaf };
    // The two flags are separate because there are two kinds of refusal. A method lookup that
    // fails, such as "float" to a deaf object, says nothing; a "checkin" that says no, such as
    // "bang" to the int inlet, is reported in two lines.
    struct Case {
        const char *type;  // outlet type, null for untyped
        Receiver receiver;
        bool accepted;
        bool reported;  // "can't connect" and its second line, when warnings are on
    };
    const Case cases[] = {
        {nullptr, deaf, true, false},
        {"bang", probe_int_float, true, false},      // a method named by the type
        {"set", catchall, true, false},              // "anything" takes every type
        {"list", probe_float_only, true, false},     // numbers: "int" or "float" will do
        {"int", probe_float_only, true, false},
        {"float", deaf, false, false},               // refused without a message
        {"mode", probe_int_float, false, false},     // not a numeric type: no number fallback
        {"int", typed_int_inlet, true, false},       // the inlet's "checkin" says yes
        {"list", typed_int_inlet, true, false},
        {"bang", typed_int_inlet, false, true},      // and no
        {"float", decorated_deaf, false, false},     // no "checkin" behind the decorator
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "untyped") + " to receiver " +
                     std::to_string(c.receiver));
        Probe *source = probe("src");
        t_outlet *out = outlet_new(source, c.type);
        void *receiver = nullptr;
        switch (c.receiver) {
        case probe_int_float: receiver = probe("R"); break;
        case probe_float_only: receiver = probe("R", false, true); break;
        case catchall: receiver = keep(object_alloc(catchall_class())); break;
        case deaf: receiver = keep(object_alloc(deaf_class())); break;
        // The owner is the probe without "int", whose class has a name different from the
        // source's. The report below can then show which end each class name belongs to.
        case typed_int_inlet: receiver = intin(probe("R", false, true), 1); break;
        case decorated_deaf: {
            auto *d = static_cast<Decorated *>(keep(object_alloc(decorated_class())));
            // Two objects: the one the cord leads to and the deaf one behind it, which takes the
            // question in its place.
            d->inner = static_cast<t_object *>(keep(object_alloc(deaf_class())));
            receiver = d;
            break;
        }
        }
        // Capturing starts after the objects are made. The check after outlet_canadd finds no
        // lines, so the lines read after outlet_add are from that call alone.
        ConsoleCapture console;
        EXPECT_EQ(c.accepted ? 1 : 0, outlet_canadd(out, receiver));
        EXPECT_TRUE(console.lines().empty()) << console.joined();  // canadd never speaks
        EXPECT_EQ(c.accepted ? 0 : 1, outlet_add(out, receiver));
        // A refused cord leaves no entry behind; an accepted one is the outlet's first and sits at
        // 0.
        EXPECT_EQ(c.accepted ? 0 : -1, outlet_connectionindex(out, receiver));
        if (c.reported) {
            // The inlet is named by its owner's class.
            std::vector<CapturedLine> lines = console.lines();
            ASSERT_EQ(2u, lines.size());
            EXPECT_EQ("can't connect (tst_probe) to (tst_probe_float)", lines[0].text);
            EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
            EXPECT_EQ(&source->ob, lines[0].source);
            EXPECT_EQ(std::string("(doesn't match \"") + c.type + "\")", lines[1].text);
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
        outlet_delete(out);
    }
}

/* A class that gains methods between cords: each new cord follows the methods the class has
   now, however many cords of the same type went to the class before. Each class made by this
   test is new, so a repeated run starts from a class without methods again. */
t_class *growing_class()
{
    static int made = 0;
    const std::string name = "tst_growing_" + std::to_string(++made);
    t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(Probe), nullptr, 0);
    class_register(gensym("nobox"), c);
    return c;
}

TEST_F(Outlet, TypeCheckFollowsTheMethodsOfTheClassNow)
{
    struct Step {
        const char *add;    // the method the class gains first ("int", "int2", "anything"), or null
        const char *type;   // of the outlet of this step's cord
        bool accepted;
        const char *heard;  // what the receiver logs for 5 out of that outlet, "" for nothing
    };
    // The steps build on each other, since one class runs through them all and keeps each method
    // it gained. The third "int" cord passes through the "float" method but its int is heard by
    // nobody; the fourth finds "int" itself. Moving a step changes the answers of those after it.
    const Step steps[] = {
        {nullptr, "int", false, ""},
        {nullptr, "int", false, ""},               // the same answer twice
        {"float", "int", true, ""},                 // a number fallback caches no method
        {"int", "int", true, "R int 5 in 0 at 0"},  // now the int method itself
        {nullptr, "int", true, "R int 5 in 0 at 0"},
        {"int2", "int", true, "R in2 5"},           // the int method replaced
        {nullptr, "bang", false, ""},
        {"anything", "bang", true, ""},
        {nullptr, "bang", true, ""},
    };
    t_class *c = growing_class();
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.add ? step.add : "-") + " then " + step.type);
        if (step.add && std::string(step.add) == "int")
            class_addmethod(c, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
        // Registered under the name "int" again, with another function. The log turns from "R int
        // 5 in 0 at 0" to "R in2 5", which shows that a new cord picks up the replacement and not
        // a method remembered from an earlier cord.
        if (step.add && std::string(step.add) == "int2")
            class_addmethod(c, as_method(probe_in2), "int", ZOL_ARG_LONG, 0);
        if (step.add && std::string(step.add) == "float")
            class_addmethod(c, as_method(probe_float), "float", ZOL_ARG_FLOAT, 0);
        if (step.add && std::string(step.add) == "anything")
            class_addmethod(c, as_method(probe_set), "anything", ZOL_ARG_GIMME, 0);
        Probe *source = probe("src");
        // A new receiver for each step: what carries over from one step to the next is the class,
        // not the object.
        auto *receiver = static_cast<Probe *>(keep(object_alloc(c)));
        receiver->name = "R";
        t_outlet *out = outlet_new(source, step.type);
        // Asked twice in a row, first without connecting and then for real; both must come to the
        // same answer.
        EXPECT_EQ(step.accepted ? 1 : 0, outlet_canadd(out, receiver));
        EXPECT_EQ(step.accepted ? 0 : 1, outlet_add(out, receiver));
        probe_log.clear();
        if (std::string(step.type) == "int") outlet_int(out, 5);
        else outlet_bang(out);
        // An empty log is compared as "", which stands for a refused cord as well as for an
        // accepted one that delivers nothing, such as bang to a class that has "anything".
        EXPECT_EQ(step.heard, probe_log.empty() ? std::string() : probe_log.front());
        // The line above looks at the first entry alone, so this catches a message that was
        // delivered twice.
        EXPECT_LE(probe_log.size(), 1u);
        outlet_delete(out);
    }
}

// An object given a method of its own takes the cords its class refuses; the others of its
// class still refuse them.
TEST_F(Outlet, TypeCheckAsksAnObjectForItsOwnMethods)
{
    struct Step {
        bool own_int;  // the receiver of this step gets an "int" method of its own first
        bool accepted;
        const char *heard;
    };
    // The plain object comes before and after the one with its own method. The first refusal must
    // not be held against the second object, nor the second's acceptance passed on to the third.
    const Step steps[] = {
        {false, false, ""},
        {true, true, "R int 5 in 0 at 0"},
        {false, false, ""},
    };
    t_class *c = growing_class();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.own_int ? "own int" : "class only");
        auto *receiver = static_cast<Probe *>(keep(object_alloc(c)));
        receiver->name = "R";
        if (step.own_int) {
            ASSERT_EQ(ZOL_ERR_NONE,
                      object_addmethod(receiver, as_method(probe_int), "int", ZOL_ARG_LONG, 0));
        }
        t_outlet *out = intout(probe("src"));
        EXPECT_EQ(step.accepted ? 0 : 1, outlet_add(out, receiver));
        probe_log.clear();
        // Sent after a refusal as well: the outlet then has no cord and the log must stay empty.
        outlet_int(out, 5);
        EXPECT_EQ(step.heard, probe_log.empty() ? std::string() : probe_log.front());
        outlet_delete(out);
    }
}

// Its "checkin" takes a cord (answers 0) and refuses the next by turns: a class with one is
// asked for every cord.
int checkins_asked = 0;

void *taking_by_turns(t_object *, t_symbol *)
{
    // Counts first and then answers: question 1 gives 0, which accepts, question 2 gives 1, which
    // refuses, and so on. The truth value is widened to intptr_t because a method returns a
    // pointer.
    return reinterpret_cast<void *>(intptr_t{++checkins_asked % 2 == 0});
}

TEST_F(Outlet, CheckinIsAskedForEveryCord)
{
    static t_class *c = [] {
        t_class *made = class_new("tst_by_turns", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        // With this method alone the class would take each "int" cord, so the refusals below can
        // come from nowhere but its "checkin".
        class_addmethod(made, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(taking_by_turns), "checkin", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    // Back to zero, so that a repeated run starts with an acceptance again.
    checkins_asked = 0;
    Probe *source = probe("src");
    t_outlet *out = intout(source);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto *receiver = static_cast<Probe *>(keep(object_alloc(c)));
        ConsoleCapture console;
        const bool taken = i % 2 == 0;  // the first answer is yes
        EXPECT_EQ(taken ? 0 : 1, outlet_add(out, receiver));
        // A refusal by "checkin" posts two lines, an acceptance none.
        EXPECT_EQ(taken ? 0 : 2u, console.lines().size()) << console.joined();
    }
    // One question for each outlet_add, four in all, although the receivers share a class: an
    // answer remembered per class would leave this lower.
    EXPECT_EQ(4, checkins_asked);
    // The cords of rounds 0 and 2 are both there.
    EXPECT_EQ(1, outlet_hasmultiple(out));
}

TEST_F(Outlet, ReceiverThatIsNoObjectIsSkipped)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    t_object not_an_object = {};  // never made by the kernel: must not be read
    ASSERT_EQ(0, outlet_add(out, r));
    // Connected last and so served first: the probe gets its message only if the send goes on
    // after the bad receiver.
    ASSERT_EQ(0, outlet_add(out, &not_an_object));  // an untyped outlet checks nothing
    struct Case {
        const char *name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        int32_t (*send)(t_outlet *);
        const char *want;
    };
    const Case cases[] = {
        {"bang", [](t_outlet *o) { return outlet_bang(o); }, "R bang"},
        {"int", [](t_outlet *o) { return outlet_int(o, 3); }, "R int 3 in 0 at 0"},
        {"float", [](t_outlet *o) { return outlet_float(o, 0.5); }, "R float 0.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        probe_log.clear();
        ConsoleCapture console;
        EXPECT_EQ(1, c.send(out));
        EXPECT_EQ(1u, console.count("bad receiver"));
        EXPECT_EQ(std::vector<std::string>{c.want}, probe_log);  // the next cord is still served
    }
    // The cord leads to a local variable. It has to go before the function ends, or the outlet
    // would still point at it when the fixture cleans up.
    outlet_rm(out, &not_an_object);
}

// A receiver freed while a cord leads to it takes the cord along: the next send neither calls
// it nor reports it, and the cords after it are still served.
TEST_F(Outlet, ReceiverFreedUnderAnUntypedCordIsNotCalled)
{
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "outermost");
        Probe *a = probe("A");
        t_outlet *start = outlet_new(probe("src"), nullptr);
        a->feed = outlet_new(a, nullptr);
        ASSERT_EQ(0, outlet_add(start, a));
        // The receiver hangs on A's own outlet in the nested round, and on the first outlet in the
        // other. In the second case A keeps a cord to "after", so there is a delivery behind the
        // freed receiver too.
        t_outlet *out = nested ? a->feed : start;
        // Made without keep, because the test frees this object itself after the first send.
        auto *r = static_cast<Probe *>(object_alloc(probe_class("tst_probe", true, true)));
        r->name = "R";
        ASSERT_EQ(0, outlet_add(out, r));
        if (!nested) {
            ASSERT_EQ(0, outlet_add(a->feed, probe("after")));
        }
        for (int round = 0; round < 2; ++round) {
            probe_log.clear();
            ConsoleCapture console;
            EXPECT_EQ(1, outlet_int(start, 3));
            EXPECT_EQ(0u, console.count("bad receiver"));
            if (round == 0) {
                object_free(r);
                // The entry is gone as soon as the receiver is freed, before another send could
                // come across it.
                ASSERT_EQ(-1, outlet_connectionindex(out, r));
            } else {
                // No other name in this test contains a capital R, so a line with "R " would mean
                // that the freed receiver was called.
                for (const std::string &line : probe_log) EXPECT_EQ(std::string::npos, line.find("R "));
                EXPECT_FALSE(probe_log.empty());
            }
        }
    }
}

TEST_F(Outlet, UntypedSendsNeedTheExactMethod)
{
    // "anything" is no stand-in for bang, int and float on an untyped outlet.
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    auto *catching = keep(static_cast<Probe *>(object_alloc(catchall_class())));
    catching->name = "C";
    ASSERT_EQ(0, outlet_add(out, catching));
    ConsoleCapture console;
    // The send returns 1 although the receiver has no "bang" and just complains.
    EXPECT_EQ(1, outlet_bang(out));
    EXPECT_EQ(1, outlet_float(out, 1.5));
    EXPECT_TRUE(probe_log.empty());
    EXPECT_EQ(1u, console.count("doesn't understand \"bang\""));
    EXPECT_EQ(1u, console.count("doesn't understand \"float\""));
    // outlet_anything does fall back to the "anything" method, so the same receiver over the same
    // cord hears this one.
    EXPECT_EQ(1, outlet_anything(out, gensym("mode"), 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"C anything mode 0"}, probe_log);
}

TEST_F(Outlet, StrictSendSkipsTheAnythingMethod)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    auto *catching = keep(static_cast<Probe *>(object_alloc(catchall_class())));
    catching->name = "C";
    Probe *r = probe("R");
    ASSERT_EQ(0, outlet_add(out, r));
    ASSERT_EQ(0, outlet_add(out, catching));
    ConsoleCapture console;
    EXPECT_EQ(1, outlet_anything_strict(out, gensym("_preset")));
    EXPECT_TRUE(probe_log.empty());
    // One complaint from each receiver: the probe has no method of this name, and the other one's
    // "anything" is not tried.
    EXPECT_EQ(2u, console.count("doesn't understand \"_preset\""));
    EXPECT_EQ(1, outlet_anything_strict(out, gensym("set")));
    // The strict send still delivers where the name matches: the probe has "set", the catch-all
    // does not.
    EXPECT_EQ(std::vector<std::string>{"R set"}, probe_log);
}

TEST_F(Outlet, ConnectionQueriesAndNotify)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    EXPECT_EQ(nullptr, outlet_firstreceiver(out));
    EXPECT_EQ(0, outlet_hasmultiple(out));
    Probe *a = probe("A"), *b = probe("B");
    ASSERT_EQ(0, outlet_add(out, a));
    EXPECT_EQ(a, outlet_firstreceiver(out));
    EXPECT_EQ(0, outlet_hasmultiple(out));
    ASSERT_EQ(0, outlet_add(out, b));
    // The newest cord is the first receiver, so adding B moves A to second place.
    EXPECT_EQ(b, outlet_firstreceiver(out));
    EXPECT_EQ(1, outlet_hasmultiple(out));
    // Null is allowed and gives the same answer as an outlet without cords.
    EXPECT_EQ(nullptr, outlet_firstreceiver(nullptr));
    probe_log.clear();
    outlet_notify(out);  // a plain outlet tells its own owner
    EXPECT_EQ(std::vector<std::string>{"src userconnect"}, probe_log);
}

/* List delivery */

void *lister_list(Probe *x, t_symbol *s, int32_t ac, t_atom *)
{
    record(x, std::string("list ") + s->s_name + " " + std::to_string(ac));
    return nullptr;
}

TEST_F(Outlet, ListDeliveryTable)
{
    static t_class *lister = [] {
        t_class *made = class_new("tst_lister", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(made, as_method(lister_list), "list", ZOL_ARG_GIMME, 0);
        // The class has "int" as well, so the list could be spread over its inlets; the first case
        // shows that the "list" method is preferred when there is one.
        class_addmethod(made, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_atom one_sym_three[3], sym_two[2], four[4];
    atom_setlong(one_sym_three, 1);
    atom_setsym(one_sym_three + 1, gensym("s"));
    atom_setlong(one_sym_three + 2, 3);
    atom_setsym(sym_two, gensym("s"));
    atom_setlong(sym_two + 1, 2);
    for (int i = 0; i < 4; ++i) atom_setlong(four + i, i + 1);
    struct Case {
        const char *name;
        bool own_list;  // the receiver has a "list" method
        int inlets;     // int inlets 1.. on a receiver without one
        int32_t ac;
        t_atom *av;
        std::vector<std::string> want;
    };
    // In 1 s 3 the symbol uses up inlet 1, so 3 goes to inlet 2 and 1 to the leftmost. In s 2 the
    // leftmost inlet gets nothing and inlet 1 gets 2. With one extra inlet, 1 2 3 4 delivers 2 and
    // 1 and drops the 3 and the 4.
    const Case cases[] = {
        {"own list method", true, 2, 4, four, {"R list list 4"}},
        // A symbol is skipped but uses up its inlet.
        {"symbol inside", false, 2, 3, one_sym_three, {"R in2 3", "R int 1 in 0 at 0"}},
        {"symbol first", false, 1, 2, sym_two, {"R in1 2"}},
        {"more atoms than inlets", false, 1, 4, four, {"R in1 2", "R int 1 in 0 at 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Probe *r = c.own_list ? keep(static_cast<Probe *>(object_alloc(lister))) : probe("R");
        r->name = "R";
        // From the highest number down, since each new inlet goes to the left of those before it.
        for (int i = c.inlets; i >= 1; --i) intin(r, static_cast<int16_t>(i));
        Probe *source = probe("src");
        t_outlet *out = outlet_new(source, nullptr);
        ASSERT_EQ(0, outlet_add(out, r));
        probe_log.clear();
        EXPECT_EQ(1, outlet_list(out, nullptr, static_cast<int16_t>(c.ac), c.av));
        EXPECT_EQ(c.want, probe_log);
    }
}

TEST_F(Outlet, ListIntoAnOutletGoesOutOfIt)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *middle = probe("M");
    t_outlet *through = outlet_new(middle, nullptr);
    Probe *r = probe("R");
    intin(r, 1);
    ASSERT_EQ(0, outlet_add(through, r));
    // The cord ends in another outlet. The list leaves through that one and is spread over the
    // inlets of R; M, which owns the outlet, is not called and has no line in the log.
    ASSERT_EQ(0, outlet_add(out, through));
    t_atom pair[2];
    atom_setlong(pair, 7);
    atom_setlong(pair + 1, 8);
    EXPECT_EQ(1, outlet_list(out, nullptr, 2, pair));
    EXPECT_EQ((std::vector<std::string>{"R in1 8", "R int 7 in 0 at 0"}), probe_log);

    // A short-header receiver without "list" is told it does not understand it.
    static t_class *tiny = [] {
        t_class *made = class_new("tst_tiny", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        // Marked before the class is registered and before an object of it exists.
        made->c_tiny = 1;
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *small = keep(static_cast<t_object *>(object_alloc(tiny)));
    ASSERT_EQ(0, outlet_add(out, small));
    probe_log.clear();
    ConsoleCapture console;
    EXPECT_EQ(1, outlet_list(out, nullptr, 2, pair));
    EXPECT_EQ(1u, console.count("doesn't understand \"list\""));
    // The small object was connected last and complains first; after that the cord through M
    // delivers its two values as before.
    EXPECT_EQ(2u, probe_log.size());  // the other cord still served
}

TEST_F(Outlet, StandardFloatTruncatesIntoInt)
{
    Probe *r = probe("R");
    const double sent[] = {2.9, -2.9, 0.0};
    // Called directly on the object, without an outlet. The value is cut towards zero: 2.9 becomes
    // 2, and -2.9 becomes -2 where rounding down would give -3.
    for (double f : sent) stdfloat(&r->ob, f);
    EXPECT_EQ((std::vector<std::string>{"R int 2 in 0 at 0", "R int -2 in 0 at 0",
                                        "R int 0 in 0 at 0"}),
              probe_log);
    Probe *floats_only = probe("F", false, true);
    stdfloat(&floats_only->ob, 1.0);  // no "int": nothing is called
    // Still the three lines from above: without an "int" method the float is dropped, even though
    // this probe has a "float" method.
    EXPECT_EQ(3u, probe_log.size());
}

/* Messages to the owners of connected inlets */

struct Hearer {
    t_object ob;
    // Points at the literal the test assigns; the object owns no text.
    const char *name;
};

void *hearer_hear(Hearer *x, t_atom_long ac, t_atom *av)
{
    // The atom is read only when the count is not zero, so a call without arguments may come with
    // a null pointer.
    probe_log.push_back(std::string(x->name) + " hears " + std::to_string(ac) +
                  (ac ? " " + std::string(atom_string(av)) : std::string()));
    return nullptr;
}

TEST_F(Outlet, MsgReachesOwnersOfInletsOfOneClass)
{
    static t_class *hearers = [] {
        t_class *made = class_new("tst_hearer", nullptr, nullptr, sizeof(Hearer), nullptr, 0);
        class_addmethod(made, as_method(hearer_hear), "hear", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *first = keep(static_cast<Hearer *>(object_alloc(hearers)));
    first->name = "first";
    auto *direct = keep(static_cast<Hearer *>(object_alloc(hearers)));
    direct->name = "direct";
    Probe *other = probe("other");
    Probe *source = probe("src");
    // Three cords, of which one qualifies: an inlet whose owner has the class asked for. The
    // probe's inlet fails on the class and "direct" fails on the way it is connected, so one line
    // is expected.
    t_outlet *out = outlet_new(source, nullptr);
    ASSERT_EQ(0, outlet_add(out, inlet_new(first, nullptr)));
    ASSERT_EQ(0, outlet_add(out, inlet_new(other, nullptr)));  // another class
    ASSERT_EQ(0, outlet_add(out, direct));                     // not through an inlet
    t_atom word;
    atom_setsym(&word, gensym("hello"));
    outlet_msg(out, gensym("tst_hearer"), gensym("hear"), 1, &word);
    EXPECT_EQ(std::vector<std::string>{"first hears 1 hello"}, probe_log);
}

/* Freeing */

struct Patcher {
    t_object ob;
    void *box;
    t_outlet *outlet;
    int32_t connected; /* the outlet's cords when the patcher was asked */
};

// Asks the outlet for a receiver while the call is running, since the outlet is gone by the time
// the test looks. It removes no cord itself.
void *patcher_freelines(Patcher *x, void *box, void *, t_outlet *outlet)
{
    x->box = box;
    x->outlet = outlet;
    x->connected = outlet_firstreceiver(outlet) ? 1 : 0;
    return nullptr;
}

TEST_F(Outlet, DeleteAsksThePatcherToRemoveTheCordsFirst)
{
    static t_class *patchers = [] {
        t_class *made = class_new("tst_fakepatcher", nullptr, nullptr, sizeof(Patcher), nullptr,
                                  0);
        class_addmethod(made, as_method(patcher_freelines), "freelinesconnectedto", ZOL_ARG_CANT,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *patcher = keep(static_cast<Patcher *>(object_alloc(patchers)));
    Probe *box = probe("box");
    Probe *owner = probe("owner");
    t_outlet *out = outlet_new(owner, nullptr);
    ASSERT_EQ(0, outlet_add(out, probe("R")));

    // Without a box the patcher is not asked.
    object_obex_store(owner, gensym("#P"), &patcher->ob);
    t_outlet *unboxed = outlet_new(owner, nullptr);
    outlet_delete(unboxed);
    // The owner has a patcher by now but no box, and that is not enough: the method was not
    // called.
    EXPECT_EQ(nullptr, patcher->outlet);

    object_obex_store(owner, gensym("#B"), &box->ob);
    outlet_delete(out);
    EXPECT_EQ(&box->ob, patcher->box);
    // Compares addresses and reads nothing through out, which has been deleted by now.
    EXPECT_EQ(out, patcher->outlet);
    // The cord was still there when the patcher was asked, so the question comes before the outlet
    // cuts its own cords.
    EXPECT_EQ(1, patcher->connected);
    EXPECT_EQ(0, outlet_count(owner));
}

TEST_F(Outlet, OutletMissingFromItsChainIsReportedAndFreed)
{
    Probe *owner = probe("owner");
    t_outlet *out = outlet_new(owner, nullptr);
    ASSERT_EQ(0, outlet_add(out, probe("R")));
    owner->ob.o_outlet = nullptr;  // the chain lost it
    ConsoleCapture console;
    // Freed as an object, with the owner's chain already empty, so the search for the outlet in it
    // must fail.
    object_free(out);
    EXPECT_EQ(1u, console.count("outlet: tst_probe: didn't find it"));
    // The report does not stop the freeing: the outlet is no longer a live object.
    EXPECT_EQ(0, liveobject_check(out));
}

TEST_F(Outlet, InletThatForgotTheOutletIsReported)
{
    Probe *r = probe("R");
    t_inlet *in = intin(r, 1);
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    // This outlet belongs to an object of another class, and its cord stays. The report names the
    // sources the inlet still has, so the class name shows which of the two is left.
    t_outlet *other = outlet_new(keep(object_alloc(catchall_class())), nullptr);
    ASSERT_EQ(0, outlet_add(other, in));
    ASSERT_EQ(0, outlet_add(out, in));
    // Cuts one end alone: the inlet forgets the outlet while the outlet still lists the inlet.
    ASSERT_EQ(1, inlet_removesource(in, out));  // the inlet's record of out is lost
    ConsoleCapture console;
    outlet_rm(out, in);
    std::vector<std::string> texts;
    for (const CapturedLine &line : console.lines()) texts.push_back(line.text);
    EXPECT_EQ((std::vector<std::string>{"disconnect: not in inlet", "inlet:", " ", "tst_catchall"}),
              texts);
    EXPECT_EQ(-1, outlet_connectionindex(out, in));  // the node goes all the same
    // The second outlet still has its cord to the same inlet.
    EXPECT_EQ(0, outlet_connectionindex(other, in));
}

/* The inlet number across sends */

struct Keeper {
    t_object ob;
    t_outlet *out;
};

void *keeper_int(Keeper *x, t_atom_long n)
{
    probe_log.push_back("int " + std::to_string(n) + " in " + std::to_string(proxy_getinlet(&x->ob)));
    // Only 1 is sent on. The outlet leads back to this object, so without the condition the 2
    // would come in and go out again without end.
    if (n == 1) {
        outlet_int(x->out, 2);  // back into its own leftmost inlet
        probe_log.push_back("after in " + std::to_string(proxy_getinlet(&x->ob)));
    }
    return nullptr;
}

// A class with proxies hides the inlet number from a message that comes back into its own
// leftmost inlet, and has it again once its send returns.
TEST_F(Outlet, ProxyOwnersKeepTheInletNumberAcrossSends)
{
    static t_class *keepers = [] {
        t_class *made = class_new("tst_keeper", nullptr, nullptr, sizeof(Keeper), nullptr, 0);
        class_addmethod(made, as_method(keeper_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = keep(static_cast<Keeper *>(object_alloc(keepers)));
    void *p = proxy_new(x, 2, nullptr);
    // Proxy number 2 although it is the second inlet, at position 1: the number reported is the
    // one given here, not the place in the chain.
    ASSERT_NE(nullptr, p);
    x->out = outlet_new(x, nullptr);
    ASSERT_EQ(0, outlet_add(x->out, x));
    t_outlet *out = outlet_new(probe("src"), nullptr);
    ASSERT_EQ(0, outlet_add(out, inlet_nth(x, 1)));
    outlet_int(out, 1);
    // The 1 comes through the proxy and reads 2. The 2 it sends returns to the leftmost inlet and
    // reads 0. Once that send is over the object must read 2 again, or the rest of its method
    // would act for the wrong inlet.
    EXPECT_EQ((std::vector<std::string>{"int 1 in 2", "int 2 in 0", "after in 2"}), probe_log);
    // The cord is cut while the proxy still exists, and the proxy is deleted after that.
    outlet_rm(out, inlet_nth(x, 1));
    proxy_delete(p);
}

/* Relays */

TEST_F(Outlet, RelayOutletConnectsItsFeedingOutlets)
{
    Probe *inner = probe("inner");  // feeds the partner inlet from inside
    t_outlet *feeding = outlet_new(inner, nullptr);
    Probe *box = probe("box");
    t_inlet *partner = inlet_new(box, nullptr);
    ASSERT_EQ(0, outlet_add(feeding, partner));
    t_outlet *relay = outlet_new(box, nullptr);
    // From here on the outlet stands for whatever feeds the partner inlet. A cord added to it is
    // made on the feeding outlet, so inner sends to Z directly.
    outlet_setrelay(relay, partner);

    Probe *z = probe("Z");
    ConsoleCapture console;
    ASSERT_EQ(0, outlet_add(relay, z));
    EXPECT_EQ(1, outlet_isconnectedto(feeding, z));
    outlet_notify(relay);
    // The notice goes to the owner of the feeding outlet; the box, which owns the relay, hears
    // nothing.
    EXPECT_EQ(std::vector<std::string>{"inner userconnect"}, probe_log);

    // The partner is the relay's own other side, so a cord to it would lead in a circle. It is
    // refused with 1 and a message.
    EXPECT_EQ(1, outlet_add(relay, partner));
    EXPECT_EQ(1u, console.count("outlet loop"));
    outlet_rm(relay, partner);  // refused the same way: nothing is removed
    EXPECT_EQ(2u, console.count("outlet loop"));
    EXPECT_EQ(1, outlet_isconnectedto(feeding, z));
    // The cord from inside to the partner was there before the relay; the refused removal must
    // leave it alone, or the relay would lose its source.
    EXPECT_NE(-1, outlet_connectionindex(feeding, partner));
    outlet_rm(relay, z);
    // Removal takes the same way as adding: it is asked of the relay and carried out on the
    // feeding outlet.
    EXPECT_EQ(0, outlet_isconnectedto(feeding, z));
    EXPECT_EQ(0u, console.count("outlet_rm: wasn't in table"));
}

TEST_F(Outlet, RelayInletConnectsToItsOutletsReceivers)
{
    Probe *inner = probe("inner");
    t_outlet *inside = outlet_new(inner, nullptr);
    Probe *z = probe("Z");
    ASSERT_EQ(0, outlet_add(inside, z));
    Probe *box = probe("box");
    // The inlet hands on to the inner outlet. As a relay it stands for that outlet's receivers, so
    // a cord to it becomes a cord to Z, and the box itself is not connected.
    t_inlet *relay = inlet4(box, inside, nullptr, nullptr);
    inlet_setrelay(relay, 1);

    Probe *g = probe("G");
    t_outlet *out = outlet_new(g, nullptr);
    ASSERT_EQ(0, outlet_add(out, relay));
    EXPECT_EQ(1, outlet_isconnectedto(out, z));
    EXPECT_EQ(0, outlet_isconnectedto(out, box));
    outlet_rm(out, relay);
    EXPECT_EQ(0, outlet_isconnectedto(out, z));
    // The inlet had noted the outer outlet as a source although the real cord went to Z; cutting
    // the cord clears that note too.
    EXPECT_EQ(nullptr, inlet_sources(relay));
}

// Its "checkin" makes the inlet standing for it a relay inlet while a cord is checked.
t_inlet *turned_by_checkin = nullptr;

void *turning_checkin(t_object *, t_symbol *)
{
    if (turned_by_checkin) inlet_setrelay(turned_by_checkin, 1);
    return nullptr;  // accepted
}

t_class *turning_class()
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_turning_receiver")))
        return found;
    t_class *c = class_new("tst_turning_receiver", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(turning_checkin), "checkin", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// The relay marks are read after the receiver's checkin ran: an inlet it turned into a relay
// is connected and cut as a relay inlet, its own connection never made.
TEST_F(Outlet, ARelayMadeByTheCheckinIsConnectedAsARelay)
{
    auto *turning = static_cast<t_object *>(keep(object_alloc(turning_class())));
    Probe *box = probe("box");
    // The inlet stands for the turning object, so adding a cord to the inlet asks that object's
    // "checkin", which changes the inlet in the middle of the call.
    t_inlet *in = inlet4(box, turning, nullptr, nullptr);
    Probe *g = probe("G");
    t_outlet *out = outlet_new(g, "int");
    turned_by_checkin = in;
    ConsoleCapture console;
    EXPECT_EQ(0, outlet_add(out, in));
    turned_by_checkin = nullptr;
    EXPECT_EQ(1, inlet_isrelay(in));
    // The outlet has no entry for the inlet itself, yet the inlet lists the outlet as its source,
    // as checked below. Both together are the mark of a relay connection.
    EXPECT_EQ(-1, outlet_connectionindex(out, in));
    ASSERT_NE(nullptr, inlet_sources(in));
    EXPECT_EQ(reinterpret_cast<method>(out), inlet_sources(in)->fun);
    outlet_rm(out, in);
    EXPECT_EQ(nullptr, inlet_sources(in));
    // The removal went the relay way as well: looking for an ordinary entry would have failed with
    // this message.
    EXPECT_EQ(0u, console.count("outlet_rm: wasn't in table"));
}

/* Nested sends down lone typed cords */

// Records what a cord's monitor hears.
void *ear_monitor(Probe *x, t_symbol *s, t_atom_long ac, t_atom *av)
{
    ZOL_FALSE_RESTRICT_BEGIN
    std::string value = ac > 0 ? " " + std::to_string(atom_getlong(av)) : "";
    ZOL_FALSE_RESTRICT_END
    record(x, std::string("heard ") + s->s_name + value);
    return nullptr;
}

t_class *ear_class()
{
    static t_class *made = [] {
        t_class *c = class_new("tst_outlet_ear", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(c, as_method(ear_monitor), "monitor", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// A sends to B and B to C through typed outlets: every send but the first is nested, down a
// lone cord, and must still honour whatever the cord or the outlet asks for.
TEST_F(Outlet, NestedSendsOnTypedCordsKeepEveryRule)
{
    // Each twist changes the last cord, from B to C, which is served from inside two other sends.
    enum class Twist { none, disabled, monitored, second_cord, proxy_inlet };
    struct Case {
        const char *name;
        Twist twist;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"plain", Twist::none, {"A int 0 in 0 at 0", "B int 1 in 0 at 0", "C int 2 in 0 at 0"}},
        {"disabled", Twist::disabled, {"A int 0 in 0 at 0", "B int 1 in 0 at 0"}},
        {"monitored", Twist::monitored,
         {"A int 0 in 0 at 0", "B int 1 in 0 at 0", "ear heard int 2", "C int 2 in 0 at 0"}},
        {"second cord", Twist::second_cord,
         {"A int 0 in 0 at 0", "B int 1 in 0 at 0", "D int 2 in 0 at 0", "C int 2 in 0 at 0"}},
        {"proxy inlet", Twist::proxy_inlet,
         {"A int 0 in 0 at 0", "B int 1 in 0 at 0", "C int 2 in 3 at 3"}},
    };
    // The first outlet sends 0 to A, and each probe passes its number plus one on: A sends 1 to B,
    // B sends 2 to C. The lines of A and B are the same in each case, and the twist shows in what
    // follows them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Probe *a = probe("A"), *b = probe("B");
        Probe *target = probe("C");
        void *proxy = nullptr;
        t_object *into = &target->ob;
        if (c.twist == Twist::proxy_inlet) {
            // The proxy gets number 3 and C's location field to write to, so the log must show 3
            // both for the inlet and for the location.
            proxy = proxy_new(target, 3, &target->location);
            ASSERT_NE(nullptr, proxy);
            // The cord goes to the proxy's inlet in place of C itself.
            into = static_cast<t_object *>(inlet_nth(target, 1));
        }
        t_outlet *start = outlet_new(probe("src"), nullptr);
        a->feed = intout(a);
        b->feed = intout(b);
        ASSERT_EQ(0, outlet_add(start, a));
        ASSERT_EQ(0, outlet_add(a->feed, b));
        ASSERT_EQ(0, outlet_add(b->feed, into));
        if (c.twist == Twist::disabled) outlet_disable(b->feed);
        if (c.twist == Twist::second_cord) {
            // Added after C and so served before it.
            ASSERT_EQ(0, outlet_add(b->feed, probe("D")));
        }
        if (c.twist == Twist::monitored) {
            auto *ear = keep(static_cast<Probe *>(object_alloc(ear_class())));
            ear->name = "ear";
            // The monitor is tied to this one cord. It hears the 2 before C does, as the order of
            // the log requires.
            ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(b->feed, &ear->ob, into, gensym("monitor"),
                                                      ZOL_DLL_FLAG_MONITOR));
        }
        probe_log.clear();
        // Returns 1 for the disabled twist too: this is the answer of the first outlet, which did
        // reach A.
        EXPECT_EQ(1, outlet_int(start, 0));
        EXPECT_EQ(c.want, probe_log);
        if (proxy) proxy_delete(proxy);
    }
}

// The lone cord a typed outlet serves straight must follow every change of its cords, sent
// as the outermost send and from inside another one.
TEST_F(Outlet, TypedOutletFollowsEachChangeOfItsCords)
{
    enum class Step { add_c, add_d, remove_c, remove_d, disable };
    struct Case {
        Step step;
        std::vector<std::string> heard;  // after the step, by one int 7
    };
    // The cords carry over from step to step: C, none, C, then D before C, then D alone, none, C.
    // Disabling comes last, as no step turns the outlet on again.
    const Case steps[] = {
        {Step::add_c, {"C int 7 in 0 at 0"}},
        {Step::remove_c, {}},
        {Step::add_c, {"C int 7 in 0 at 0"}},
        {Step::add_d, {"D int 7 in 0 at 0", "C int 7 in 0 at 0"}},
        {Step::remove_c, {"D int 7 in 0 at 0"}},
        {Step::remove_d, {}},
        {Step::add_c, {"C int 7 in 0 at 0"}},
        {Step::disable, {}},
    };
    // Probes and outlets are made anew for each of the two ways of sending, since the steps leave
    // the outlet disabled.
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "outermost");
        Probe *b = probe("B");
        Probe *c = probe("C"), *d = probe("D");
        t_outlet *out = intout(b);
        Probe *a = probe("A");
        a->feed = outlet_new(a, nullptr);  // A passes n + 1 on: feed it 6
        ASSERT_EQ(0, outlet_add(a->feed, b));
        // B sends nothing on until a step points its feed at the outlet under test.
        b->feed = nullptr;
        for (size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            switch (steps[i].step) {
            case Step::add_c: ASSERT_EQ(0, outlet_add(out, c)); break;
            case Step::add_d: ASSERT_EQ(0, outlet_add(out, d)); break;
            case Step::remove_c: outlet_rm(out, c); break;
            case Step::remove_d: outlet_rm(out, d); break;
            case Step::disable: outlet_disable(out); break;
            }
            probe_log.clear();
            if (nested) {
                // Set for this one send and cleared again.
                b->feed = out;  // B's int sends n + 1 = 7 out of the typed outlet
                outlet_int(a->feed, 6);
                b->feed = nullptr;
                ASSERT_FALSE(probe_log.empty());
                EXPECT_EQ("B int 6 in 0 at 0", probe_log.front());
                // B logs its own int before sending on. With that line removed, the nested send
                // can be compared with the same expectation as the direct one.
                probe_log.erase(probe_log.begin());
            } else {
                outlet_int(out, 7);
            }
            EXPECT_EQ(steps[i].heard, probe_log);
        }
    }
}

}  // namespace

}  // namespace outlet_test
}  // namespace
