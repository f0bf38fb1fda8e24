// SPDX-License-Identifier: GPL-3.0-or-later
#include "inout_fixture.h"

#include "support/console_capture.h"
#include "zol_hashtab.h"

namespace {
namespace inlet_test {

using namespace inout;

namespace {

class Inlet : public InOutTest {};

// One untyped outlet is wired to the inlet at index 2, then to the one at index 1, and the log
// shows which message each inlet made of the number. Index 0 is the object itself, so the indices
// match the numbers given to intin.
TEST_F(Inlet, IntinOrderAndConversion)
{
    Probe *x = probe("x");
    // Made from the highest number down, so the inlet made last, number 1, stands next to the
    // object and inlet_nth counts 0, 1, 2 from the left.
    intin(x, 2);
    intin(x, 1);
    ASSERT_EQ(3, inlet_count(x));
    EXPECT_EQ(x, inlet_nth(x, 0));
    Probe *src = probe("src");
    t_outlet *out = outlet_new(src, nullptr);
    ASSERT_EQ(0, outlet_add(out, inlet_nth(x, 2)));
    struct Case {
        bool is_float;
        double value;
        const char *want;
    };
    // A float loses its fraction toward zero on its way through an int inlet: 7.9 arrives as 7 and
    // -2.7 as -2, where rounding down would give -3.
    const Case cases[] = {
        {false, 7, "x in2 7"}, {true, 7.9, "x in2 7"}, {true, -2.7, "x in2 -2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        probe_log.clear();
        if (c.is_float) {
            outlet_float(out, c.value);
        } else {
            outlet_int(out, static_cast<t_atom_long>(c.value));
        }
        EXPECT_EQ(std::vector<std::string>{c.want}, probe_log);
    }
    // The old cord goes first; with both in place the 4 would be logged as in2 as well, and the
    // comparison with a single line would fail.
    outlet_rm(out, inlet_nth(x, 2));
    ASSERT_EQ(0, outlet_add(out, inlet_nth(x, 1)));
    probe_log.clear();
    outlet_int(out, 4);
    EXPECT_EQ(std::vector<std::string>{"x in1 4"}, probe_log);
}

TEST_F(Inlet, TypedInletRefusals)
{
    Probe *x = probe("x");
    t_inlet *in = intin(x, 1);
    t_inlet *ft = floatin(x, 1);
    ConsoleCapture console;
    t_atom one;
    atom_setlong(&one, 1);
    typedmess(reinterpret_cast<t_object *>(in), gensym("list"), 1, &one);
    EXPECT_EQ(1u, console.count("inlet: list: wrong message or type"));
    typedmess(reinterpret_cast<t_object *>(in), gensym("bang"), 0, nullptr);
    EXPECT_EQ(1u, console.count("inlet: bang: wrong message int"));
    // A float inlet takes an int and logs it as ft1 1. The log has not been cleared since SetUp,
    // so finding that line alone also shows that the refused list and bang never reached the
    // probe.
    typedmess(reinterpret_cast<t_object *>(ft), gensym("int"), 1, &one);
    EXPECT_EQ(std::vector<std::string>{"x ft1 1"}, probe_log);
    // The type check still lets a list outlet connect to a number inlet.
    t_outlet *out = listout(probe("src"));
    EXPECT_EQ(0, outlet_add(out, in));
    // The conditional turns the result round: the expectation holds when outlet_canadd returns
    // zero, that is, when an int inlet turns a bang outlet down.
    EXPECT_EQ(1, outlet_canadd(bangout(probe("b")), in) ? 0 : 1);
}

TEST_F(Inlet, UntypedForwardsUnchanged)
{
    Probe *x = probe("x");
    t_inlet *in = inlet_new(x, nullptr);
    t_atom args[2];
    atom_setlong(args, 3);
    atom_setlong(args + 1, 4);
    typedmess(reinterpret_cast<t_object *>(in), gensym("set"), 2, args);
    EXPECT_EQ(std::vector<std::string>{"x set 3 4"}, probe_log);
}

// The obex must stay reachable as the same pointer while inlets are added, deleted and added
// again, and it must not show up in inlet_count or inlet_nth.
TEST_F(Inlet, ObexMovesWithTheFirstInlet)
{
    Probe *x = probe("x");
    t_hashtab *obex = object_obex_enforce(x);
    ASSERT_NE(nullptr, obex);
    // The container is no inlet: the object keeps its leftmost one, itself.
    EXPECT_EQ(1, inlet_count(x));
    EXPECT_EQ(x, inlet_nth(x, 0));
    EXPECT_EQ(nullptr, inlet_nth(x, 1));
    t_inlet *in = intin(x, 1);
    EXPECT_EQ(2, inlet_count(x));
    EXPECT_EQ(obex, object_obex_get(x));
    inlet_delete(in);
    EXPECT_EQ(1, inlet_count(x));
    EXPECT_EQ(x, inlet_nth(x, 0));
    EXPECT_EQ(obex, object_obex_get(x));
    intin(x, 2);
    intin(x, 1);
    EXPECT_EQ(obex, object_obex_get(x));
    EXPECT_EQ(3, inlet_count(x));
}

TEST_F(Inlet, OutOfRangeAndInfo)
{
    Probe *x = probe("x");
    ConsoleCapture console;
    for (int16_t n : {0, 10}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nullptr, intin(x, n));
        EXPECT_EQ(1u, console.count("inlet " + std::to_string(n) + " out of range"));
    }
    EXPECT_EQ(2u, console.count("- external object error:"));
    // Cleared beforehand, so the check for inlet 0 holds whether stdinletinfo writes a 0 or leaves
    // the flag alone.
    char cold = 0;
    stdinletinfo(x, nullptr, 0, &cold);
    EXPECT_EQ(0, cold);
    stdinletinfo(x, nullptr, 1, &cold);
    EXPECT_EQ(1, cold);
}

}  // namespace

namespace {

class InletReceiver : public InOutTest {};

// An untyped inlet keeps its receiver's number methods between messages; a new receiver, of
// another class or the same, must still get its own, and one without the method complains
// every time rather than being remembered as silent.
TEST_F(InletReceiver, NumbersFollowTheCurrentReceiver)
{
    Probe *owner = probe("owner");
    t_inlet *in = inlet_new(owner, nullptr);
    // Same class as owner but another object, so the name in the log tells whether the number went
    // to the new receiver or still to the old one.
    Probe *same_class = probe("same");
    Probe *floats_only = probe("floats", false, true);
    Probe *ints_only = probe("ints", true, false);
    t_outlet *out = outlet_new(probe("src"), nullptr);
    ASSERT_EQ(0, outlet_add(out, in));
    struct Case {
        Probe *receiver;
        bool is_float;
        const char *want;  // what the receiver records; empty: it complains instead
    };
    // The rows share one inlet, so their order matters: each later row starts with whatever the
    // inlet kept from the one before. Repeated rows check a second delivery to an unchanged
    // receiver, and the doubled int row for floats checks that the complaint comes again.
    const Case cases[] = {
        {owner, false, "owner int 1 in 0 at 0"},
        {owner, false, "owner int 1 in 0 at 0"},
        {owner, true, "owner float 1"},
        {same_class, false, "same int 1 in 0 at 0"},
        {floats_only, false, ""},
        {floats_only, false, ""},
        {floats_only, true, "floats float 1"},
        {ints_only, true, ""},
        {ints_only, false, "ints int 1 in 0 at 0"},
        {owner, true, "owner float 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.receiver->name) + (c.is_float ? " float" : " int"));
        inlet_to(in, c.receiver);
        probe_log.clear();
        // A fresh capture for each row, so a complaint from an earlier row cannot add to the count
        // of 1.
        ConsoleCapture console;
        if (c.is_float) {
            outlet_float(out, 1.0);
        } else {
            outlet_int(out, 1);
        }
        if (*c.want) {
            EXPECT_EQ(std::vector<std::string>{c.want}, probe_log);
        } else {
            EXPECT_TRUE(probe_log.empty());
            EXPECT_EQ(1u, console.count(c.is_float ? "doesn't understand \"float\""
                                                 : "doesn't understand \"int\""));
        }
    }
}

void *own_int(Probe *x, t_atom_long n)
{
    record(x, "own int " + std::to_string(n));
    return nullptr;
}

// A method an object takes for itself after messages went through wins over its class's,
// whether the cord reaches the object itself or one of its untyped inlets.
TEST_F(InletReceiver, AnObjectsOwnMethodWins)
{
    t_class *c = probe_class("tst_inlet_own_methods", true, true);
    auto *x = keep(static_cast<Probe *>(object_alloc(c)));
    x->name = "x";
    t_inlet *in = inlet_new(x, nullptr);
    t_outlet *to_inlet = outlet_new(probe("src"), nullptr);
    t_outlet *to_object = outlet_new(probe("src2"), nullptr);
    ASSERT_EQ(0, outlet_add(to_inlet, in));
    ASSERT_EQ(0, outlet_add(to_object, x));
    // Both paths carry a number before the object gets its own method, so anything they keep from
    // the class's method is already in place and has to give way.
    outlet_int(to_inlet, 1);
    outlet_int(to_object, 1);
    ASSERT_EQ((std::vector<std::string>{"x int 1 in 0 at 0", "x int 1 in 0 at 0"}), probe_log);
    ASSERT_EQ(ZOL_ERR_NONE, object_addmethod(x, as_method(own_int), "int", ZOL_ARG_LONG, 0));
    probe_log.clear();
    outlet_int(to_inlet, 2);
    outlet_int(to_object, 3);
    EXPECT_EQ((std::vector<std::string>{"x own int 2", "x own int 3"}), probe_log);
}

}  // namespace

}  // namespace inlet_test
}  // namespace
