// SPDX-License-Identifier: GPL-3.0-or-later
/* The small control objects: abs, accum, bag, bangbang (b), change, stripnote, swap and fswap
   (made through the object maker only) and switch; each against its edge cases, with the
   creation errors and help texts that matter. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/object/messages/outlet_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"

namespace {
namespace small_controls_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// An empty fixture that gives these tests their own suite name; the patcher p and the helpers come
// from its base and message_fixture. A case holds the box text, the messages fed in order and the
// full output expected. An input such as "2> 5" goes to inlet 2 and one without a prefix to inlet
// 0, while "1: bang" means a bang heard from outlet 1.
class SmallControls : public ObjectTableTest {};

TEST_F(SmallControls, Abs)
{
    // A float argument puts the box in float mode; otherwise input is truncated, so -3.7 gives 3.
    // The lowest 64-bit integer has no positive counterpart and comes back unchanged, while the
    // value one above it still converts.
    const Case cases[] = {
        {"abs", {"-3.7", "-4", "5"}, {"0: int 3", "0: int 4", "0: int 5"}},
        {"abs 1.", {"-0.0", "-2", "-2.5"}, {"0: float 0.0", "0: float 2.0", "0: float 2.5"}},
        {"abs foo", {"-3.7"}, {"0: int 3"}},
        {"abs", {"-9223372036854775808"}, {"0: int -9223372036854775808"}},
        {"abs", {"-9223372036854775807"}, {"0: int 9223372036854775807"}},
    };
    run(cases);
    t_object *x = object_from(p, "abs 0.5");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(gensym("float"), outlet_gettype(outlet_nth(x, 0)));
    // In assist the second argument picks the side, 1 for inlets and 2 for outlets, and the third
    // is the index.
    EXPECT_EQ(" Absolute Value of Input", assist(x, 2, 0));
}

TEST_F(SmallControls, Accum)
{
    // Inlet 1 adds and inlet 2 multiplies, both silently; inlet 0 replaces the total and sends it.
    // In integer mode the routes convert differently: an added 0.5 counts as 0 and "set 2.7"
    // stores 2, but a product of 2.5 becomes 3, -2.5 becomes -3, and 2.6 at inlet 0 becomes 3.
    const Case cases[] = {
        {"accum 1", {"2> 2", "1> 0.5", "bang"}, {"0: int 2"}},
        {"accum 1", {"2> 2.5", "bang"}, {"0: int 3"}},
        {"accum -1", {"2> 2.5", "bang"}, {"0: int -3"}},
        {"accum", {"1> 4", "1> 3", "bang", "7", "2.6"}, {"0: int 7", "0: int 7", "0: int 3"}},
        {"accum 1.", {"1> 0.5", "2> 3", "bang"}, {"0: float 4.5"}},
        {"accum 1.", {"2", "set 2.5", "bang"}, {"0: float 2.0", "0: float 2.5"}},
        {"accum 0", {"set 2.7", "bang"}, {"0: int 2"}},
        {"accum 4", {"set", "bang"}, {"0: int 4"}},  // "set" alone changes nothing
        {"accum 4", {"2> 1000000000000.", "2> 1000000000000.", "bang"},
         {"0: int -9223372036854775808"}},  // past the integers
    };
    run(cases);
    ConsoleCapture console;
    t_object *box = make_box(p, "accum foo");
    // The box is made even though its argument is refused; it then holds a jbogus object, so a
    // null check alone would not reveal the error.
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(gensym("jbogus"), object_classname(jbox_get_object(box)));
    EXPECT_EQ(1u, console.count("accum: bad input arg"));
}

TEST_F(SmallControls, Bag)
{
    // Inlet 1 holds a flag that starts at 0: non-zero makes a number at inlet 0 join the bag, zero
    // makes it leave. Bang sends the newest first, while cut sends and removes the oldest. Without
    // dup a second 5 is ignored; with dup it is kept, and removing 5 takes out just one copy.
    const Case cases[] = {
        {"bag", {"5", "bang", "length"}, {"0: int 0"}},
        {"bag", {"1> 1", "5", "5", "7", "bang"}, {"0: int 7", "0: int 5"}},
        {"bag", {"1> 1", "5", "5", "7", "cut", "bang"}, {"0: int 5", "0: int 7"}},
        {"bag dup", {"1> 1", "5", "5", "7", "length", "1> 0", "5", "bang"},
         {"0: int 3", "0: int 7", "0: int 5"}},
        {"bag", {"1> 1", "2.9", "bang"}, {"0: int 2"}},
        {"bag", {"1> 1", "5", "clear", "bang", "cut"}, {}},
        {"bag", {"cut", "bang"}, {}},
    };
    run(cases);
}

TEST_F(SmallControls, BagSendsItsItemsToANamedObject)
{
    t_object *x = object_from(p, "bag");
    ASSERT_NE(nullptr, x);
    feed(x, {"1> 1", "3", "4"});
    Listener heard;
    Sink *target = heard.make();
    t_symbol *name = gensym("zol_test_bag_target");
    name->s_thing = &target->ob;
    // The first message delivers 4 and 3, the second the count 2. The unknown word "other" and the
    // name with nothing bound to it deliver nothing.
    feed(x, {"send zol_test_bag_target", "send zol_test_bag_target length",
             "send zol_test_bag_target other", "send zol_test_nobody"});
    // The symbol outlives this test, so the binding is undone before the listener goes out of
    // scope.
    name->s_thing = nullptr;
    EXPECT_EQ((Lines{"int 4", "int 3", "int 2"}), heard.take());
    ConsoleCapture console;
    feed(x, {"send", "send 5"});
    EXPECT_EQ(2u, console.count("missing or incorrect arguments to send"));
}

TEST_F(SmallControls, Bangbang)
{
    // The content of a message does not matter: a number, a list or a symbol gives one bang per
    // outlet, from right to left.
    const Case cases[] = {
        {"bangbang", {"5"}, {"1: bang", "0: bang"}},
        {"b 3", {"foo 1", "1 2", "2.5"},
         {"2: bang", "1: bang", "0: bang", "2: bang", "1: bang", "0: bang", "2: bang", "1: bang",
          "0: bang"}},
        {"b 1", {"bang"}, {"0: bang"}},
    };
    run(cases);
    struct Count {
        const char *text;
        int32_t outlets;
    };
    // The outlet count is capped at 40, but anything below 1 falls back to the default of 2
    // instead of rising to 1.
    for (const Count &c : {Count{"bangbang 0", 2}, Count{"bangbang 100", 40},
                           Count{"b -3", 2}, Count{"b 40", 40}}) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.outlets, outlet_count(x));
    }
    t_object *x = object_from(p, "b 3");
    ASSERT_NE(nullptr, x);
    // Outlets are numbered from the left but fire from the right, so the highest index is
    // described as first.
    EXPECT_EQ("First bang Output", assist(x, 2, 2));
    EXPECT_EQ("bang Output After Right Outlet", assist(x, 2, 1));
    EXPECT_EQ("Last bang Output", assist(x, 2, 0));
}

TEST_F(SmallControls, Change)
{
    // The stored value starts at 0, so a leading 0 is silent. Outlet 1 reports leaving zero and
    // outlet 2 reaching it, each before outlet 0 sends. Mode + sends 1 on a rise and mode - sends
    // -1 on a fall; "mode" alone restores plain output. "set 4.5" keeps its fraction even in an
    // integer box, so a following 4 counts as a change.
    const Case cases[] = {
        {"change", {"0", "0", "3", "3", "0"}, {"1: int 1", "0: int 3", "2: int 1", "0: int 0"}},
        {"change +", {"1", "5", "2"}, {"1: int 1", "0: int 1", "0: int 1"}},
        {"change 0 -", {"1", "5", "2"}, {"1: int 1", "0: int -1"}},
        {"change", {"mode +", "3", "mode", "3", "4"}, {"1: int 1", "0: int 1", "0: int 4"}},
        {"change 1.5", {"1.5", "1.7", "2"}, {"0: float 1.7", "0: int 2"}},
        {"change", {"2.7", "2.2"}, {"1: int 1", "0: int 2"}},
        {"change", {"set 4", "4", "5"}, {"0: int 5"}},
        {"change", {"set 4.5", "4"}, {"0: int 4"}},
        {"change", {"set foo", "set", "0"}, {}},
    };
    run(cases);
    // NaN: no change; stored as a number, it counts as non-zero
    t_object *x = object_from(p, "change 1.");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    t_atom a;
    // NaN compares unequal even to itself, so a plain inequality test would report a change here.
    atom_setfloat(&a, std::nan(""));
    typedmess(x, gensym("float"), 1, &a);
    EXPECT_EQ(Lines{}, heard.take());
}

TEST_F(SmallControls, Stripnote)
{
    // The velocity at inlet 1 is stored silently and must arrive before the pitch, which triggers
    // the output. With velocity 0 the pitch is dropped; both numbers are truncated.
    const Case cases[] = {
        {"stripnote", {"1> 0", "60"}, {}},
        {"stripnote", {"1> 100", "60", "1> 0", "60"}, {"1: int 100", "0: int 60"}},
        {"stripnote", {"1> 64.9", "61.5"}, {"1: int 64", "0: int 61"}},
    };
    run(cases);
    t_object *x = object_from(p, "stripnote");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(gensym("stripnote"), object_classname(x));
    EXPECT_EQ(" Velocity if Note-on Message", assist(x, 2, 1));
}

TEST_F(SmallControls, SwapAndFswap)
{
    // The left input leaves by outlet 1 first, then the stored right value by outlet 0. The
    // argument's type fixes outlet 0, so "swap" turns 4.7 into 4, and the name fixes outlet 1: int
    // for swap, float for fswap.
    const Case cases[] = {
        {"swap 2.5", {"3"}, {"1: int 3", "0: float 2.5"}},
        {"swap 2.5", {"3.9", "1> 4", "bang"},
         {"1: int 3", "0: float 2.5", "1: int 3", "0: float 4.0"}},
        {"swap", {"1> 4.7", "1"}, {"1: int 1", "0: int 4"}},
        {"swap 7", {"bang"}, {"1: int 0", "0: int 7"}},
        {"fswap", {"3", "1> 2"}, {"1: float 3.0", "0: int 0"}},
        {"fswap 1.5", {"2.5"}, {"1: float 2.5", "0: float 1.5"}},
    };
    run(cases);
    t_object *x = object_from(p, "swap 1.5");
    t_object *y = object_from(p, "fswap");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, y);
    EXPECT_EQ(gensym("swap"), object_classname(x));
    EXPECT_EQ(object_class(x), object_class(y));  // one class, made once
    EXPECT_EQ(gensym("float"), outlet_gettype(outlet_nth(x, 0)));
    EXPECT_EQ(gensym("int"), outlet_gettype(outlet_nth(x, 1)));
    // The name fswap works in a box without being registered as a class of its own.
    EXPECT_EQ(nullptr, class_findbyname(gensym("box"), gensym("fswap")));
    ConsoleCapture console;
    t_object *extra = object_from(p, "swap 1 2");
    ASSERT_NE(nullptr, extra);
    // The surplus argument is reported, yet the object is made and keeps the first one, as the 1
    // below shows.
    EXPECT_EQ(1u, console.count("swap: too many arguments"));
    Listener heard;
    heard.listen(extra);
    send_text(extra, "5");
    EXPECT_EQ((Lines{"1: int 5", "0: int 1"}), heard.take());
}

TEST_F(SmallControls, Switch)
{
    // Inlet 0 picks the open input and 0 closes them all. A negative message counts by its size,
    // so -2 opens input 2, whereas a negative second argument starts the box closed. Numbers past
    // the last input are clamped to it, even the lowest integer, whose sign cannot be flipped in
    // 64 bits.
    const Case cases[] = {
        {"switch 3", {"1> 1", "-2", "2> 5", "1> 4", "9", "3> foo 1", "bang"},
         {"0: int 5", "0: foo 1", "0: int 3"}},
        {"switch 3", {"2", "0", "2> 5", "bang"}, {"0: int 0"}},
        {"switch 3 2", {"2> 1 2", "1> 1"}, {"0: list 1 2"}},
        {"switch 3 9", {"bang"}, {"0: int 3"}},
        {"switch 3 -1", {"bang"}, {"0: int 0"}},
        {"switch", {"5", "bang", "2> 2.5"}, {"0: int 2", "0: float 2.5"}},
        {"switch 2", {"-9223372036854775808", "bang"}, {"0: int 2"}},
    };
    run(cases);
    t_object *x = object_from(p, "switch 500");
    ASSERT_NE(nullptr, x);
    // The input count is capped at 100; the control inlet makes 101.
    EXPECT_EQ(101, inlet_count(x));
    send_text(x, "3");
    EXPECT_EQ("Switch Input 3 (Currently Open)", assist(x, 1, 3));
    EXPECT_EQ("Switch Input 2 (Currently Closed)", assist(x, 1, 2));
}

TEST_F(SmallControls, ActiveAndClosebang)
{
    const Case cases[] = {
        {"active", {"5", "0", "-1"}, {"0: int 1", "0: int 0", "0: int 1"}},
        {"closebang", {"bang"}, {"0: bang"}},
    };
    run(cases);
    // A patcher of its own keeps the closebang message below away from the boxes already made in
    // p.
    t_object *q = patcher();
    t_object *x = object_from(q, "closebang");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    object_method(x, gensym("dblclick"));
    object_method(q, gensym("closebang"));  // the patcher tells each of its objects
    // One bang comes from the double-click and one from the patcher's message.
    EXPECT_EQ((Lines{"0: bang", "0: bang"}), heard.take());
    EXPECT_EQ(" Sends bang When Patcher Window Is Closed", assist(x, 2, 0));
}

}  // namespace

}  // namespace small_controls_test
}  // namespace
