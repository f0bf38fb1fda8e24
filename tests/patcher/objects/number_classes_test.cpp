// SPDX-License-Identifier: GPL-3.0-or-later
/* int, float, if and random: storing and output, "send" to named objects, the messages and
   outlets if builds from its text, its typed slots, and the random generator's range rules,
   seeds and per-object clock seeds. */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "patcher/objects/expressions/number_classes_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"

namespace {
namespace number_classes_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// Builds objects from text, feeds them typed messages and compares what leaves their outlets,
// written as "outlet: message", with tables of expected lines. Plain input and output cases go
// through the shared run(), while tests that need a bound symbol, console text or counts loop over
// their own tables. The random tests collect numbers through draws(), so successive calls on one
// object read successive stretches of its sequence.
class NumberClasses : public ObjectTableTest {};

TEST_F(NumberClasses, IntAndFloatStoreAndOutput)
{
    // Input starting with "1>" goes to the second inlet, other input to the first. An int drops
    // the fraction toward zero, so -2.9 gives -2, not -3. "set" and the second inlet store
    // silently, so output waits for a bang.
    const Case cases[] = {
        {"int 5", {"bang"}, {"0: int 5"}},
        {"int", {"5", "2.9"}, {"0: int 5", "0: int 2"}},
        {"int", {"-2.9"}, {"0: int -2"}},
        {"i 3", {"set 7", "bang"}, {"0: int 7"}},
        {"int 3", {"1> 9"}, {}},
        {"int 3", {"1> 9", "bang"}, {"0: int 9"}},
        {"float", {"bang"}, {"0: float 0.0"}},
        {"float", {"3"}, {"0: float 3.0"}},
        {"float 1.5", {"bang"}, {"0: float 1.5"}},
        {"f 1.5", {"set 2.25", "bang"}, {"0: float 2.25"}},
        {"f", {"1> 0.5", "bang"}, {"0: float 0.5"}},
    };
    run(cases);
}

TEST_F(NumberClasses, SendHandsTheValueToTheNamedObject)
{
    t_object *target = object_from(p, "int");
    ASSERT_NE(nullptr, target);
    Listener heard;
    heard.listen(target);
    t_symbol *name = gensym("zol_number_send_target");
    // Binding through s_thing lets "send" find the target by name. The symbol outlives the test,
    // so the binding is cleared at the end.
    name->s_thing = target;
    struct Case {
        const char *text;
        Lines inputs;
        Lines target;  // what the named object sends on
        Lines own;     // what the sender's own outlet sends
        const char *posted;
    };
    // Without a value after the name, "send" passes on the stored one. A value that is accepted is
    // stored too, as the later bang shows. An int ignores 9.5 and hands over its 4. The target is
    // itself an int, so 0.5 and 0.1 reach it as 0. With an unbound name the 9 is not stored
    // either.
    const Case cases[] = {
        {"int 4", {"send zol_number_send_target"}, {"0: int 4"}, {}, nullptr},
        {"int 4", {"send zol_number_send_target 9", "bang"}, {"0: int 9"}, {"0: int 9"}, nullptr},
        {"int 4", {"send zol_number_send_target 9.5", "bang"}, {"0: int 4"}, {"0: int 4"},
         nullptr},
        {"int 4", {"send zol_number_unbound 9", "bang"}, {}, {"0: int 4"}, nullptr},
        {"int 4", {"send 3"}, {}, {}, "missing or incorrect arguments to send"},
        {"float 0.5", {"send zol_number_send_target"}, {"0: int 0"}, {}, nullptr},
        {"float 0.5", {"send zol_number_send_target 3", "bang"}, {"0: int 3"}, {"0: float 3.0"},
         nullptr},
        {"float 0.5", {"send zol_number_send_target 0.1", "bang"}, {"0: int 0"},
         {"0: float 0.1"}, nullptr},
        {"float 0.5", {"send"}, {}, {}, "missing or incorrect arguments to send"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + ::testing::PrintToString(c.inputs));
        ConsoleCapture console;
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener own;
        own.listen(x);
        feed(x, c.inputs);
        EXPECT_EQ(c.target, heard.take());
        EXPECT_EQ(c.own, own.take());
        // A line that carries a source fails the row unless it is the expected text; lines without
        // a source are passed over.
        for (const CapturedLine &line : console.lines())
            if (line.source && (!c.posted || line.text != c.posted)) ADD_FAILURE() << line.text;
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        }
    }
    name->s_thing = nullptr;
}

TEST_F(NumberClasses, IfSendsTheChosenMessage)
{
    // In the second row 2 > 3 is false, so the else branch sends through outlet index 1. A false
    // test without an else sends nothing. The float -0.0 takes the then branch although it
    // compares equal to 0.0. Later inlets only store: 1.5 and 6 wait until the 1 arrives. "set 0
    // foo" fills the slots in order, which puts foo in $s2.
    const Case cases[] = {
        {"if $i1 > 3 then bang else out2 $i1", {"5"}, {"0: bang"}},
        {"if $i1 > 3 then bang else out2 $i1", {"2"}, {"1: int 2"}},
        {"if $i1 > 3 then bang", {"2"}, {}},
        {"if $f1 then yes $f1 else no", {"0.0"}, {"0: no"}},
        {"if $f1 then yes $f1 else no", {"-0.0"}, {"0: yes -0.0"}},
        {"if $f1 then yes $f1 else no", {"0.25"}, {"0: yes 0.25"}},
        {"if $i1 == $i2 then same $i1 $i2 else differ", {"1> 4", "4"}, {"0: same 4 4"}},
        {"if $i1 == $i2 then same $i1 $i2 else differ", {"1> 4", "3"}, {"0: differ"}},
        {"if $i1 then $i2 $f3", {"2> 1.5", "1> 6", "1"}, {"0: list 6 1.5"}},
        {"if $i1 then $i1", {"2.7"}, {"0: int 2"}},
        {"if $f1 then $f1", {"2"}, {"0: float 2.0"}},
        {"if $i1 then out2 x else y", {"set 1"}, {}},
        {"if $i1 then out2 x else y", {"set 1", "bang"}, {"1: x"}},
        {"if $i1 + $i2 then $i1 $i2", {"symbol 2 3"}, {"0: list 2 3"}},
        {"if 1 then $s2 else no", {"set 0 foo", "bang"}, {"0: foo"}},
        {"if 1 then $s2 else no", {"1> symbol foo", "bang"}, {"0: foo"}},  // a symbol inlet stores
    };
    run(cases);
}

TEST_F(NumberClasses, IfBuildsOutletsAndInletsFromItsText)
{
    struct Case {
        const char *text;
        int32_t inlets;
        int32_t outlets;
    };
    // The highest $ number in the condition or the messages sets the inlet count, so $s4 gives
    // four. A "send" branch needs no outlet, a plain message needs one, and "out2" makes it two
    // even if nothing uses the first.
    const Case cases[] = {
        {"if $i1 > 3 then bang else out2 $i1", 1, 2},  // one inlet: only the object's own
        {"if $f1 then send foo $f1", 1, 0},
        {"if $i1 then send foo else bar", 1, 1},
        {"if $i1 then out2 x", 1, 2},
        {"if $i1 > 0 then $i2", 2, 1},
        {"if $i3 then x", 3, 1},
        {"if $i1 then $s4", 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.inlets, inlet_count(x));
        EXPECT_EQ(c.outlets, outlet_count(x));
    }
}

TEST_F(NumberClasses, IfWithoutOutletsSendsToTheNamedReceivers)
{
    t_object *x = object_from(p, "if $f1 then send zol_if_receivers $f1");
    ASSERT_NE(nullptr, x);
    t_object *r = object_from(p, "receive zol_if_receivers");
    ASSERT_NE(nullptr, r);
    Listener heard;
    heard.listen(r);
    feed(x, {"0.5", "0."});
    EXPECT_EQ(Lines{"0: float 0.5"}, heard.take());
}

TEST_F(NumberClasses, IfReportsBadTextAndTypeConflicts)
{
    struct Case {
        const char *text;
        bool made;
        Lines inputs;
        const char *posted;
    };
    // Text that can't be parsed yields no object. A type conflict appears only later, when a
    // number arrives for the symbol slot $s2: "ft1" brings it through the second inlet, reported
    // as in 2, and "set 1 2" through the first, reported as in 1.
    const Case cases[] = {
        {"if $i1 > 3", false, {}, "if: missing then"},
        {"if then bang", false, {}, "if: missing then"},
        {"if $i1 + then bang", false, {}, "missing operand"},
        {"if $i1 then $s2", true, {"ft1 2.5"}, "type conflict, 1, if 3, in 2"},
        {"if $i1 then $s2", true, {"set 1 2"}, "type conflict, 1, if 3, in 1"},
        {"if $s1 == 1 then x", false, {}, "tables need left bracket"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *x = object_from(p, c.text);
        EXPECT_EQ(c.made, x != nullptr);
        if (x) feed(x, c.inputs);
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        }
    }
}

TEST_F(NumberClasses, IfHelpNamesEachInletsVariables)
{
    t_object *x = object_from(p, "if $i1 then $i2 else out2 1");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("int = $i2, float = $f2", assist(x, 1, 1));
    EXPECT_EQ(" Message Following \"then\" or \"else\"", assist(x, 2, 0));
    EXPECT_EQ(" Message if \"out2\" Follows then or else", assist(x, 2, 1));
}

// Bangs the object n times and returns the numbers from its first outlet. The sink comes off
// before the local listener is destroyed, so the object keeps no connection to it.
std::vector<t_atom_long> draws(t_object *x, int n)
{
    Listener heard;
    Sink *sink = heard.make(0);
    outlet_add(outlet_nth(x, 0), sink);
    std::vector<t_atom_long> got;
    for (int i = 0; i < n; ++i) send_text(x, "bang");
    outlet_rm(outlet_nth(x, 0), sink);
    // The prefix "0: int " is seven characters long, so "0: int 42" leaves "42".
    for (const std::string &line : heard.take()) got.push_back(std::stoll(line.substr(7)));
    return got;
}

TEST_F(NumberClasses, RandomStaysInItsRange)
{
    struct Case {
        const char *text;
        t_atom_long below;
    };
    const Case cases[] = {{"random 10", 10}, {"random", 1}, {"random -4", 1},
                          {"random 100000 7", 100000}, {"random 32767 3", 32767}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        std::set<t_atom_long> seen;
        for (t_atom_long v : draws(x, 500)) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, c.below);
            seen.insert(v);
        }
        // With 500 roughly even draws, missing one of ten values by chance is practically
        // impossible, whatever the seed.
        if (c.below == 10) {
            EXPECT_EQ(10u, seen.size());
        }
    }
}

TEST_F(NumberClasses, RandomRangeRules)
{
    // The same seed drawn under a small and a large range: the small range scales the draw,
    // the large one takes it modulo the range.
    t_object *small = object_from(p, "random 10 5");
    t_object *large = object_from(p, "random 100000 5");
    // So large a range leaves the draw unscaled, which supplies the raw numbers for the other two.
    // Sharing seed 5 keeps the three in step.
    t_object *raw = object_from(p, "random 2147483647 5");
    ASSERT_TRUE(small && large && raw);
    std::vector<t_atom_long> y = draws(raw, 20);
    std::vector<t_atom_long> s = draws(small, 20);
    std::vector<t_atom_long> l = draws(large, 20);
    for (size_t i = 0; i < y.size(); ++i) {
        SCOPED_TRACE(i);
        // A raw 250000 leaves 20631 modulo 32767; times 10 and shifted right by 15 that gives 6.
        // The largest remainder, 32766, gives 9, so the result stays below 10. The large range
        // gives 250000 % 100000 = 50000.
        EXPECT_EQ(((y[i] % 32767) * 10) >> 15, s[i]);
        EXPECT_EQ(y[i] % 100000, l[i]);
    }
    send_text(inlet_nth(small, 1), "0");  // a range below 2 is 1
    for (t_atom_long v : draws(small, 20)) EXPECT_EQ(0, v);
}

TEST_F(NumberClasses, RandomSeedsRepeatTheirSequence)
{
    t_object *a = object_from(p, "random 1000");
    t_object *b = object_from(p, "random 1000");
    ASSERT_TRUE(a && b);
    send_text(a, "seed 42");
    std::vector<t_atom_long> first = draws(a, 30);
    // Seeding again restarts the sequence. Another object with the same range matches it too, and
    // -42 counts as 42.
    send_text(a, "seed 42");
    EXPECT_EQ(first, draws(a, 30));
    send_text(b, "seed -42");
    EXPECT_EQ(first, draws(b, 30));
    send_text(b, "seed 43");
    EXPECT_NE(first, draws(b, 30));
}

TEST_F(NumberClasses, RandomObjectsMadeTogetherDiffer)
{
    // Made back to back, most likely within one millisecond: each still gets its own seed.
    std::vector<t_object *> made;
    for (int i = 0; i < 5; ++i) made.push_back(object_from(p, "random 1000000"));
    std::set<std::vector<t_atom_long>> sequences;
    for (t_object *x : made) {
        ASSERT_NE(nullptr, x);
        sequences.insert(draws(x, 10));
    }
    EXPECT_EQ(made.size(), sequences.size());
    // Seed 0 selects no fixed sequence: two objects given it still draw different numbers.
    send_text(made[0], "seed 0");
    send_text(made[1], "seed 0");
    EXPECT_NE(draws(made[0], 10), draws(made[1], 10));
}

}  // namespace

}  // namespace number_classes_test
}  // namespace
