// SPDX-License-Identifier: GPL-3.0-or-later
/* The "hotpack" module: every inlet sends, element types fixed by the arguments, conversion of
   arriving atoms, lists and other messages filling from their inlet on, "set" and help texts. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/message_fixture.h"

namespace hotpack_test {

namespace {

using namespace message_fixture;

class HotpackElements : public ObjectTableTest {};

TEST_F(HotpackElements, EveryInletSendsTheWholeList)
{
    const Case cases[] = {
        {"hotpack", {"1> 3", "1"}, {"0: list 0 3", "0: list 1 3"}},
        {"hotpack i f sym", {"2.7"}, {"0: list 2 0.0 sym"}},
        {"hotpack i f sym", {"1> foo"}, {"0: list 0 0.0 sym"}},
        {"hotpack i f sym", {"1> symbol foo"}, {"0: list 0 0.0 foo"}},
        {"hotpack foo 1", {"bang"}, {"0: foo 1"}},
        {"hotpack 0 0", {"1> 7 8"}, {"0: list 0 7"}},
        {"hotpack 0 0", {"set 4 5", "bang"}, {"0: list 4 5"}},
        {"hotpack 0 0", {"1> set 9"}, {}},
        {"hotpack 0 0 0", {"1> foo 5 6"}, {"0: list 0 0 5"}},
        {"hotpack 0 s s", {"1> foo bar"}, {"0: list 0 foo bar"}},
        {"hotpack 5 2.5 x", {"bang"}, {"0: list 5 2.5 x"}},  // arguments are initial values
        // Conversions into an element's type.
        {"hotpack 0 sym", {"1> 5"}, {"0: list 0 ''"}},
        {"hotpack 0 sym", {"1> 2.5"}, {"0: list 0 ''"}},
        {"hotpack 5 0", {"foo"}, {"0: list 0 0"}},
        {"hotpack f 0", {"foo"}, {"0: list 0.0 0"}},
        {"hotpack f 0", {"3"}, {"0: list 3.0 0"}},
        {"hotpack 0 0", {"-2.9"}, {"0: list -2 0"}},
        {"hotpack 0 0", {"4294967297"}, {"0: list 1 0"}},  // the low 32 bits
        {"hotpack 0 0", {"1> 2.5 x"}, {"0: list 0 2"}},
        {"hotpack s 0", {"7"}, {"0: '' 0"}},
    };
    run(cases);
}

TEST_F(HotpackElements, AssistNamesEachElementsType)
{
    t_object *x = object_from(p, "hotpack i 2.5 foo");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("int to be Element 1 in the list", assist(x, 1, 0));
    EXPECT_EQ("float to be Element 2 in the list", assist(x, 1, 1));
    EXPECT_EQ("symbol to be Element 3 in the list", assist(x, 1, 2));
    EXPECT_EQ("Combined list from Inputs", assist(x, 2, 0));
    EXPECT_EQ(3, inlet_count(x));
}

TEST_F(HotpackElements, ElementOfAnotherKindIsNamedAnything)
{
    t_atom args[2];
    atom_setobj(&args[0], p);  // no box text makes one: only code can
    atom_setlong(&args[1], 1);
    auto *x = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("hotpack"), 2, args));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("anything to be Element 1 in the list", assist(x, 1, 0));
    EXPECT_EQ("int to be Element 2 in the list", assist(x, 1, 1));
    object_free(x);
}

}  // namespace

}  // namespace hotpack_test
