// SPDX-License-Identifier: GPL-3.0-or-later
/* The "spray" module: items out of the named outlet and those to its right, rightmost first,
   list mode, the offset, bad first atoms and indexes, help texts. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/message_fixture.h"

namespace spray_test {

namespace {

using namespace message_fixture;

class SprayOutlets : public ObjectTableTest {};

TEST_F(SprayOutlets, SpraysItemsFromTheNamedOutlet)
{
    // Item i goes to outlet first number - offset + i, and items that fall outside the outlets are
    // dropped. With "spray 4 1", "4 7 8 9" starts at outlet 4 - 1 = 3, so only 7 is sent. In list
    // mode (third argument 1) the items leave together through the one outlet.
    const Case cases[] = {
        {"spray", {"0 5 6"}, {"1: int 6", "0: int 5"}},
        {"spray", {"1 5 6"}, {"1: int 5"}},
        {"spray", {"0 2.5 foo"}, {"1: foo", "0: float 2.5"}},
        {"spray 4 1", {"1 7"}, {"0: int 7"}},
        {"spray 4 1", {"0 7"}, {}},
        {"spray 4 1", {"5 7"}, {}},
        {"spray 4 1", {"4 7 8 9"}, {"3: int 7"}},
        {"spray 3", {"0 1 2 3 4"}, {"2: int 3", "1: int 2", "0: int 1"}},
        {"spray", {"list foo 1"}, {}},
        {"spray", {"1.5 1"}, {}},
        {"spray 2 0 1", {"1 a b"}, {"1: a b"}},
        {"spray 2 0 1", {"0 3"}, {"0: int 3"}},
        {"spray 2 0 1", {"0 3 4"}, {"0: list 3 4"}},
        {"spray 2 0 1", {"0 a"}, {"0: a"}},
        {"spray", {"offset 10", "10 1", "9 1"}, {"0: int 1"}},
        {"spray -3", {"1 1"}, {"1: int 1"}},  // no count gives two outlets
    };
    run(cases);
}

TEST_F(SprayOutlets, IntAloneIsRefused)
{
    t_object *x = object_from(p, "spray");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    // Created after the object, so it holds only what the message itself posts.
    ConsoleCapture console;
    feed(x, {"1"});
    EXPECT_EQ(1u, console.count("requires list"));
    EXPECT_TRUE(heard.take().empty());
}

TEST_F(SprayOutlets, ListModeTakesAtMost256Items)
{
    t_object *x = object_from(p, "spray 2 0 1");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    // One outlet number plus 300 items, 44 more than the 256 that are expected to come out.
    std::vector<t_atom> items(301);
    for (size_t i = 0; i < items.size(); ++i) atom_setlong(&items[i], i == 0 ? 1 : 5);
    typedmess(x, gensym("list"), static_cast<int32_t>(items.size()), items.data());
    std::string want = "1: list";
    for (int i = 0; i < 256; ++i) want += " 5";
    EXPECT_EQ((std::vector<std::string>{want}), heard.take());
}

TEST_F(SprayOutlets, AssistShowsOutletNumbersFromTheOffset)
{
    t_object *x = object_from(p, "spray 3 5");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(3, outlet_count(x));
    EXPECT_EQ("list: Outlet Number Followed by Data", assist(x, 1, 0));
    // The number shown is the outlet's index plus the offset: 5 + 0 here and 5 + 2 = 7 below. The
    // trailing space is part of the text.
    EXPECT_EQ("Outlet Number 5 ", assist(x, 2, 0));
    EXPECT_EQ("Outlet Number 7 ", assist(x, 2, 2));
}

}  // namespace

}  // namespace spray_test
