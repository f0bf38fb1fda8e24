// SPDX-License-Identifier: GPL-3.0-or-later
/* The two-operand operators: integer and float forms against their edge cases (wrapping,
   division by zero, shifts past 63, NaN, truncation at the inlets), the choice of form by the
   first argument, help texts, the names and files of the classes, and "int only". */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"

namespace {
namespace operators_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// Adds nothing to ObjectTableTest. The separate name groups the operator tests, and the base
// supplies p, in which the objects are made.
class Operators : public ObjectTableTest {};

// Each row makes a new object, so no operand stored by one row reaches the next. An input starting
// with "1>" goes to the right inlet, which stores the operand and sends nothing; a number or bang
// at the left inlet triggers the result.
TEST_F(Operators, ComputeTheirResultFromTheStoredOperands)
{
    struct Case {
        const char *text;
        Lines inputs;
        // The messages expected, in order, as "outlet: type value". An empty list means the object
        // has to stay silent, as it does after a lone "set".
        Lines out;
    };
    // Three results need working out. 3 * 3074457345618258603 is 2^63 + 1, which wraps to
    // -9223372036854775807. Shift counts are taken modulo 64: 65 acts as 1, so -5 >> 65 is -3; 64
    // acts as 0; -1 acts as 63, which moves the 1 into the sign bit. Integer division truncates
    // toward zero, so -7 / 2 is -3, while >> rounds down. An integer divisor of 0 gives the left
    // operand for "/" but 0 for "%".
    const Case cases[] = {
        {"+", {"4"}, {"0: int 4"}},
        {"+ foo", {"4"}, {"0: int 4"}},
        {"+ 1.5", {"2"}, {"0: float 3.5"}},
        {"+ 1", {"2.9"}, {"0: int 3"}},
        {"+ 1.0", {"2"}, {"0: float 3.0"}},
        {"+ 1 2", {"2"}, {"0: int 3"}},  // only the first argument counts
        {"+ 1", {"9223372036854775807"}, {"0: int -9223372036854775808"}},
        {"- 10", {"3"}, {"0: int -7"}},
        {"* 3", {"3074457345618258603"}, {"0: int -9223372036854775807"}},
        {"* 0.5", {"3"}, {"0: float 1.5"}},
        {"/ 0", {"7"}, {"0: int 7"}},
        {"/ 5", {"1> 0", "7"}, {"0: int 7"}},
        {"/ 5", {"1> 0.5", "7"}, {"0: int 7"}},
        {"/ 2", {"-7"}, {"0: int -3"}},
        {"/ -1", {"-9223372036854775808"}, {"0: int -9223372036854775808"}},
        {"/ 4.0", {"1"}, {"0: float 0.25"}},
        {"/ 0.0", {"1"}, {"0: float inf"}},
        {"/ 0.0", {"0"}, {"0: float nan"}},
        {"/ 2.0", {"1> 0", "-1"}, {"0: float -inf"}},
        {"% 3", {"-7"}, {"0: int -1"}},
        {"% 0", {"7"}, {"0: int 0"}},
        {"% -1", {"-9223372036854775808"}, {"0: int 0"}},
        {"% 3.0", {"-7.5"}, {"0: float -1.5"}},
        {"% 3.0", {"1> 0", "2"}, {"0: float nan"}},
        {"> 1", {"2", "1"}, {"0: int 1", "0: int 0"}},
        {">= 1", {"1", "0"}, {"0: int 1", "0: int 0"}},
        {"< 1.5", {"1", "2"}, {"0: int 1", "0: int 0"}},
        {"<= 1.5", {"1.5"}, {"0: int 1"}},
        {"== 3", {"3.7"}, {"0: int 1"}},
        {"&& 2", {"0.9", "5"}, {"0: int 0", "0: int 1"}},
        {"|| 0", {"0", "-3"}, {"0: int 0", "0: int 1"}},
        {"& 6", {"3"}, {"0: int 2"}},
        {"| 6", {"3"}, {"0: int 7"}},
        {">> 1", {"-5"}, {"0: int -3"}},
        {">> 65", {"-5"}, {"0: int -3"}},
        {"<< 64", {"5"}, {"0: int 5"}},
        {"<< 63", {"3"}, {"0: int -9223372036854775808"}},
        {"<< -1", {"1"}, {"0: int -9223372036854775808"}},
        {"+ 1", {"set 5", "bang"}, {"0: int 6"}},
        {"+ 1", {"set 5"}, {}},
        {"+ 1.0", {"set 5.5", "bang"}, {"0: float 6.5"}},
        {"+", {"1> 3", "bang"}, {"0: int 3"}},
        {"+", {"1> 2.9", "1"}, {"0: int 3"}},  // the inlet truncates
        {"+ 1.5", {"1> 2", "1"}, {"0: float 3.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + ::testing::PrintToString(c.inputs));
        t_object *x = object_from(p, c.text);
        // A fatal check, because the lines below use x; it ends the whole test and not just this
        // row.
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        EXPECT_EQ(c.out, heard.take());
    }
}

// Doubles the integers cannot hold, and NaN, become the lowest integer, at the left inlet and
// through the kernel's integer inlet on the right alike; float comparisons with NaN are false.
TEST_F(Operators, NanAndHugeDoubles)
{
    const double nan = std::nan("");
    struct Case {
        const char *text;
        // 0 is the left inlet, where the value itself triggers the result; 1 is the right inlet,
        // where it is only stored.
        int inlet;
        double value;
        const char *then;  // sent to the left after a right-inlet value
        Lines out;
    };
    // 9223372036854775807.0 has no exact double and rounds up to 2^63, one past the greatest
    // integer, so it belongs with the huge values. In the "- 0" rows, 0 minus the lowest integer
    // wraps back to the lowest integer. In the "/ 3" row, 6 divided by the lowest integer
    // truncates to 0; had the NaN been stored as zero, the answer would be 6.
    const Case cases[] = {
        {"+", 0, 1e300, nullptr, {"0: int -9223372036854775808"}},
        {"+", 0, -1e300, nullptr, {"0: int -9223372036854775808"}},
        {"+", 0, nan, nullptr, {"0: int -9223372036854775808"}},
        {"+", 0, 9223372036854775807.0, nullptr, {"0: int -9223372036854775808"}},
        {"+", 0, -9223372036854775808.0, nullptr, {"0: int -9223372036854775808"}},
        {"- 0", 1, -1e300, "0", {"0: int -9223372036854775808"}},
        {"- 0", 1, nan, "0", {"0: int -9223372036854775808"}},
        {"/ 3", 1, nan, "6", {"0: int 0"}},  // the lowest integer is no zero: stored as is
        {"== 0.5", 0, nan, nullptr, {"0: int 0"}},
        {"!= 0.5", 0, nan, nullptr, {"0: int 1"}},
        {"< 0.5", 0, nan, nullptr, {"0: int 0"}},
        {">= 0.5", 0, nan, nullptr, {"0: int 0"}},
        {"== 0.5", 1, nan, "0.5", {"0: int 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + std::to_string(c.value));
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        // The double travels in an atom and not as text, so NaN and the exact bit pattern arrive
        // without being printed and parsed first.
        t_atom a;
        atom_setfloat(&a, c.value);
        typedmess(static_cast<t_object *>(inlet_nth(x, c.inlet)), gensym("float"), 1, &a);
        if (c.then) send_text(x, c.then);
        EXPECT_EQ(c.out, heard.take());
    }
}

// These operators have no float form. A float as first argument leaves a box in the patcher whose
// object is of class jbogus.
TEST_F(Operators, FloatArgumentToIntegerOnlyOperatorMakesNoObject)
{
    for (const char *text : {"&& 1.5", "& 1.5", "|| 1.5", "| 1.5", ">> 1.5", "<< 1.5"}) {
        SCOPED_TRACE(text);
        ConsoleCapture console;
        // The box is made directly, since it is the box, and not a working operator, that has to
        // be inspected here.
        t_object *box = make_box(p, text);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(gensym("jbogus"), object_classname(jbox_get_object(box)));
        // Other console lines are passed over, but "int only" has to appear exactly once, with the
        // box as its source.
        size_t found = 0;
        for (const CapturedLine &line : console.lines()) {
            if (line.text != "int only") continue;
            ++found;
            EXPECT_EQ(box, line.source);
        }
        EXPECT_EQ(1u, found);
    }
}

// The type follows the result and not the argument: "== 1.5" compares floats yet has an "int"
// outlet.
TEST_F(Operators, TheOutletIsTypedByWhatItSends)
{
    struct Case {
        const char *text;
        const char *type;
    };
    const Case cases[] = {{"+ 1.5", "float"}, {"% 2.0", "float"}, {"+ 1", "int"},
                          {"== 1.5", "int"},  {"<< 1", "int"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        t_symbol *type = outlet_gettype(outlet_nth(x, 0));
        // An outlet without a type reads as an empty string, which matches neither expected name
        // and so fails with a readable message.
        EXPECT_STREQ(c.type, type ? type->s_name : "");
    }
}

TEST_F(Operators, NamesFindTheIntegerClassAndEachClassHasItsFileAndNameTableEntry)
{
    struct Case {
        const char *name;
        const char *file;
        // Whether a float argument selects a second class. Where it is false, the loop creates the
        // object with the integer argument 1.
        bool has_float;
    };
    const Case cases[] = {
        {"+", "plus", true},           {"-", "minus", true},
        {"*", "times", true},          {"/", "div", true},
        {">", "greaterthan", true},    {">=", "greaterthaneq", true},
        {"<", "lessthan", true},       {"<=", "lessthaneq", true},
        {"==", "equals", true},        {"!=", "notequals", true},
        {"&&", "logand", false},       {"&", "bitand", false},
        {"||", "logor", false},        {"|", "bitor", false},
        {"%", "modulo", true},         {">>", "shiftright", false},
        {"<<", "shiftleft", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_class *found = class_findbyname(gensym("box"), gensym(c.name));
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(gensym(c.file), found->c_filename);
        // The integer class takes its right operand through "in1" and has no "ft1".
        EXPECT_TRUE(class_findmess(found, gensym("in1")));
        EXPECT_FALSE(class_findmess(found, gensym("ft1")));
        std::string argument = std::string(c.name) + (c.has_float ? " 1.5" : " 1");
        t_object *x = object_from(p, argument);
        ASSERT_NE(nullptr, x);
        t_class *made = object_class(x);
        EXPECT_EQ(gensym(c.file), made->c_filename);
        // The lookup by name gives the integer class. An argument of 1.5 must therefore yield a
        // different class, and 1 the same one; both carry the same file name, as the check before
        // this shows.
        EXPECT_EQ(c.has_float, made != found);
        t_symbol *file = nullptr, *help = nullptr, *extra = nullptr;
        // The hook is a function pointer, so it is checked before the call. A return of 0 means
        // the name was found.
        ASSERT_TRUE(userdb_hooks.nametab_lookup);
        ASSERT_EQ(0, userdb_hooks.nametab_lookup(gensym(c.name), &file, &help, &extra));
        EXPECT_EQ(gensym(c.file), file);
        // The "opname" method writes into this buffer. The longest operator has two characters,
        // which fit with their terminator.
        char name[16] = "";
        object_method(x, gensym("opname"), name);
        EXPECT_STREQ(c.name, name);
    }
}

// In assist, 1 selects the inlets and 2 the outlets, followed by the index. The object has two
// inlets, so inlet 2 gives an empty text.
TEST_F(Operators, HelpTexts)
{
    t_object *x = object_from(p, "!= 2");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Set Left Operand, Trigger the Calculation", assist(x, 1, 0));
    EXPECT_EQ("Set Right Operand", assist(x, 1, 1));
    EXPECT_EQ("", assist(x, 1, 2));
    EXPECT_EQ("Result = Left != Right", assist(x, 2, 0));
}

}  // namespace

}  // namespace operators_test
}  // namespace
