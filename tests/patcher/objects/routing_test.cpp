// SPDX-License-Identifier: GPL-3.0-or-later
/* "route" ("routepass"), "messfilt", "select" and "gate": which outlet each message leaves
   by, in what form and order; what the right inlets change; help texts. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/message_fixture.h"
#include "zol_attr.h"

namespace {
namespace routing_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// Adds nothing to its base and names the suite shared by the four objects. Most tests hand a table
// to run(), and the rest query one object for its names, counts and help texts.
class Routing : public ObjectTableTest {};

TEST_F(Routing, RouteSendsThroughEveryFittingMatch)
{
    // Each row gives the object, its inputs in turn and the output of them all together; "1> c"
    // sends c to inlet 1. Inlet n replaces match n - 1, so after "2> 7" the message "7 1" leaves
    // by outlet 1 and b no longer fits. Matches that fit send from left to right, here 0 before 2.
    // What follows the match decides the form: nothing gives bang, one number an int or float,
    // several a list, and a leading symbol a message of its own. A lone "3.0" does not fit 3, yet
    // "3.0 5" does.
    const Case cases[] = {
        {"route 1 foo 1", {"1 2 3"}, {"0: list 2 3", "2: list 2 3"}},
        {"route 1 foo 1", {"foo 2"}, {"1: int 2"}},
        {"route 1 foo 1", {"bar 2"}, {"3: bar 2"}},
        {"routepass foo", {"foo 1 2"}, {"0: foo 1 2"}},
        {"route foo", {"foo 1 2"}, {"0: list 1 2"}},
        {"route foo", {"foo"}, {"0: bang"}},
        {"route foo", {"foo bar 2"}, {"0: bar 2"}},
        {"route foo", {"foo 2.5"}, {"0: float 2.5"}},
        {"route 3", {"3.0"}, {"1: float 3.0"}},
        {"route 3", {"3"}, {"0: bang"}},
        {"routepass 3", {"3"}, {"0: int 3"}},
        {"route 3", {"3.0 5"}, {"0: int 5"}},
        {"route 3", {"3 x 5"}, {"0: x 5"}},
        {"route 3", {"3 5 6"}, {"0: list 5 6"}},
        {"route 3", {"3.5 5"}, {"1: list 3.5 5"}},
        {"route 2.5", {"2.5"}, {"0: bang"}},
        {"route 2.5", {"2"}, {"1: int 2"}},
        {"route 0.1", {"list 0 7"}, {"1: list 0 7"}},
        {"route list", {"1 2"}, {"0: list 1 2"}},
        {"route list", {"list x 2"}, {"1: list x 2"}},
        {"route int float", {"4", "4.5"}, {"0: int 4", "1: float 4.5"}},
        {"route", {"0", "1"}, {"0: bang", "1: int 1"}},
        {"route bang", {"bang"}, {"0: bang"}},
        {"routepass bang", {"bang"}, {"0: bang"}},
        {"route foo", {"bang"}, {"1: bang"}},
        {"route foo", {"list"}, {}},  // an empty list is ignored
        {"route a b", {"1> c", "c 1", "a"}, {"0: int 1", "2: a"}},
        {"route a b", {"1> b", "b 1"}, {"0: int 1", "1: int 1"}},
        {"route a b", {"2> 7", "7 1", "b"}, {"1: int 1", "2: b"}},
        {"route a b", {"1> 2.5", "2.5"}, {"0: bang"}},
        {"route a b", {"1> 9 8", "list 9 8"}, {"0: int 8"}},
        {"route a b", {"1> bang", "bang"}, {"0: bang"}},
    };
    run(cases);
}

// A list's first number fits a match of the other type only when the two are the same number:
// equal at single precision is not enough.
TEST_F(Routing, RouteMatchesAcrossNumberTypesByValue)
{
    // Single precision would round 1.00000001 to 1 and 16777216.5 to 16777216, so those two rows
    // would wrongly match. 16777217 is the first whole number a 32-bit float cannot hold, and
    // -2147483649 lies one below the 32-bit integer range; both must still match exactly.
    const Case cases[] = {
        {"route 3", {"list 3. 5"}, {"0: int 5"}},
        {"route 3.", {"list 3 5"}, {"0: int 5"}},
        {"route 1.00000001", {"list 1 7"}, {"1: list 1 7"}},
        {"route 16777216.5", {"list 16777216 7"}, {"1: list 16777216 7"}},
        {"route 16777217", {"list 16777217. 7"}, {"0: int 7"}},
        {"route 16777217.", {"list 16777217 7"}, {"0: int 7"}},
        {"route -2147483649", {"list -2147483649. 7"}, {"0: int 7"}},
    };
    run(cases);
}

TEST_F(Routing, RoutepassIsRouteThatPassesTheWholeMessage)
{
    t_object *pass = object_from(p, "routepass a");
    t_object *plain = object_from(p, "route a");
    ASSERT_NE(nullptr, pass);
    ASSERT_NE(nullptr, plain);
    // Both names make an object of class route, so the class name cannot tell them apart; the help
    // name below can.
    EXPECT_EQ(gensym("route"), object_classname(pass));
    for (auto [x, expected] : {std::pair{pass, "routepass"}, std::pair{plain, "route"}}) {
        // The method writes into this buffer. It starts out empty, so a method that wrote nothing
        // would fail the comparison.
        char name[32] = "";
        object_method(x, gensym("helpname"), name);
        EXPECT_STREQ(expected, name);
    }
}

TEST_F(Routing, RouteHelpTexts)
{
    t_object *x = object_from(p, "route 1 foo");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Number or list to be Routed", assist(x, 1, 0));
    // Inlet 0 takes the messages, so the match foo, second in the arguments, belongs to inlet 2.
    EXPECT_EQ("Change Selector for Match foo", assist(x, 1, 2));
    EXPECT_EQ("Outputs if Input Matches 1", assist(x, 2, 0));
    EXPECT_EQ("Input if Input Doesn't Match", assist(x, 2, 2));
    // Two matches make three inlets, one for input and one per match, and three outlets, the last
    // for what fits neither.
    EXPECT_EQ(3, inlet_count(x));
    EXPECT_EQ(3, outlet_count(x));
}

TEST_F(Routing, MessfiltSortsBySelectorRightmostFirst)
{
    // Unlike route, repeated selectors send from right to left: foo 7 leaves by outlet 2, then 0.
    // The number in "messfilt 5 foo" still takes a slot, so foo is at outlet 1. Only ten selectors
    // count: with a to k, j is at outlet 9, while "k 1" leaves whole by outlet 10, the one for
    // messages that do not match.
    const Case cases[] = {
        {"messfilt foo bar foo", {"foo 7"}, {"2: int 7", "0: int 7"}},
        {"messfilt foo bar foo", {"bar x 1"}, {"1: x 1"}},
        {"messfilt foo bar foo", {"baz 1"}, {"3: baz 1"}},
        {"messfilt foo", {"foo"}, {"0: bang"}},
        {"messfilt foo", {"foo 1 2"}, {"0: list 1 2"}},
        {"messfilt int float list bang", {"3", "2.5", "1 2", "bang"},
         {"0: int 3", "1: float 2.5", "2: list 1 2", "3: bang"}},
        {"messfilt foo", {"3", "bang", "1 2"}, {"1: int 3", "1: bang", "1: list 1 2"}},
        {"messfilt 5 foo", {"foo 1"}, {"1: int 1"}},
        {"messfilt a b c d e f g h i j k", {"k 1", "j 2"}, {"10: k 1", "9: int 2"}},
    };
    run(cases);
    // Twelve selectors still give eleven outlets: ten for a to j and one for the rest.
    t_object *x = object_from(p, "messfilt a b c d e f g h i j k l");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(11, outlet_count(x));
    EXPECT_EQ("Message Arguments if Message is b", assist(x, 2, 1));
    EXPECT_EQ("Input Message if Message Doesn't Match", assist(x, 2, 10));
}

TEST_F(Routing, SelectBangsTheFirstFittingSlot)
{
    // One slot at most answers an input, the leftmost that fits, so "select 2 2" bangs outlet 0
    // alone. An int slot also takes a float that truncates to it: 2.5 fits 2 unless exact is set.
    // A slot given 1.5 as an argument refuses 1, but once 1.5 arrives at its inlet it accepts 1,
    // again unless exact is set. "in1 7" sets the first slot just as "1> 7" does. A list is judged
    // by its first item, and the rest is dropped even when nothing fits.
    const Case cases[] = {
        {"select 1 2", {"2"}, {"1: bang"}},
        {"select 1 2", {"3"}, {"2: int 3"}},
        {"select 1 2", {"2.0", "2.5", "3.5"}, {"1: bang", "1: bang", "2: float 3.5"}},
        {"select 2 2", {"2"}, {"0: bang"}},
        {"select", {"0.7", "0", "1"}, {"0: bang", "0: bang", "1: int 1"}},
        {"select 1.5", {"1", "1.5"}, {"1: int 1", "0: bang"}},
        {"select 1.5", {"1> 1.5", "1"}, {"0: bang"}},
        {"select 1.5", {"1> 2", "2.5"}, {"0: bang"}},
        {"sel 1.5 @exact 1", {"1> 1.5", "1"}, {"1: int 1"}},
        {"select 2.0 @exact 1", {"2", "2.5"}, {"0: bang", "1: float 2.5"}},
        {"select foo @exact 1", {"0"}, {"0: bang"}},  // a symbol slot reads as 0
        {"select foo", {"bang"}, {"1: symbol bang"}},
        {"select bang", {"bang"}, {"0: bang"}},
        {"select foo bar", {"symbol bar", "bar 1", "baz 1"}, {"1: bang", "1: bang", "2: baz 1"}},
        {"select foo", {"symbol baz"}, {"1: symbol baz"}},
        {"select 1 2", {"list 2 x"}, {"1: bang"}},
        {"select 1 2", {"list foo 1"}, {"2: foo"}},
        {"select", {"list 5 5"}, {"0: bang"}},  // loose: 5 replaces slot 0 first
        {"select 1 2", {"2> foo", "foo", "2"}, {"1: bang", "2: int 2"}},
        {"select 1", {"1> bang", "bang"}, {"0: bang"}},
        {"select 1", {"1> 1 2", "1"}, {"0: bang"}},  // a list at a right inlet is ignored
        {"select 1", {"in1 7", "7"}, {"0: bang"}},
    };
    run(cases);
}

TEST_F(Routing, SelectExactIsAnAttribute)
{
    t_object *x = object_from(p, "select 1 2 @exact 1");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(3, outlet_count(x));  // the attribute ends the slot arguments
    EXPECT_EQ(1, object_attr_getlong(x, gensym("exact")));
    // The number in parentheses is the slot's present value; inlet 2 holds the second slot.
    EXPECT_EQ("Set Value (2) to Match", assist(x, 1, 2));
    EXPECT_EQ("bang if Input Matches 1", assist(x, 2, 0));
    EXPECT_EQ("Input if Input Doesn't Match", assist(x, 2, 2));
}

TEST_F(Routing, GatePassesRightInletMessagesToTheOpenOutlet)
{
    // The left inlet picks the outlet, counted from 1, with 0 for closed. A number out of range is
    // clamped: 7 opens the third of three outlets and -4 the first, while 2.9 truncates to 2. As a
    // starting argument -1 leaves the gate closed instead. A bang reports the open outlet's number
    // from outlet 0, whether the gate is open or closed. With one argument "gate 3" starts closed.
    const Case cases[] = {
        {"gate 3", {"1> 5"}, {}},
        {"gate 3", {"7", "1> 5", "bang"}, {"2: int 5", "0: int 3"}},
        {"gate 3", {"7", "0", "1> foo 2", "bang"}, {"0: int 0"}},
        {"gate 3", {"-4", "1> foo 2"}, {"0: foo 2"}},
        {"gate 3", {"2.9", "1> 1 2"}, {"1: list 1 2"}},
        {"gate 3 2", {"1> bang"}, {"1: bang"}},
        {"gate 3 9", {"1> 1.5"}, {"2: float 1.5"}},
        {"gate 3 -1", {"1> 1"}, {}},
        {"gate", {"5", "1> 4", "bang"}, {"0: int 4", "0: int 1"}},
    };
    run(cases);
    // The outlet count is capped, so asking for 500 gives 100.
    t_object *x = object_from(p, "gate 500");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(100, outlet_count(x));
    // Opens the second outlet first, since the help text shows the gate's current state. The text
    // counts outlets from 1, assist() from 0.
    send_text(x, "2");
    EXPECT_EQ("Gate Output 2 (Currently Open)", assist(x, 2, 1));
    EXPECT_EQ("Gate Output 1 (Currently Closed)", assist(x, 2, 0));
}

}  // namespace

}  // namespace routing_test
}  // namespace
