// SPDX-License-Identifier: GPL-3.0-or-later
/* The "spell" module: characters as integers, fill characters between parts and up to the
   minimum length, and a minimum beyond what 16 bits count. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/message_fixture.h"

namespace spell_test {

namespace {

using namespace message_fixture;

class SpellCharacters : public ObjectTableTest {};

// Builds one expected line per character, all from outlet 0: {52, 50} gives "0: int 52" and "0:
// int 50", the spelling of 42.
std::vector<std::string> ints(std::initializer_list<int> values)
{
    std::vector<std::string> out;
    for (int v : values) out.push_back("0: int " + std::to_string(v));
    return out;
}

TEST_F(SpellCharacters, SpellsEachMessageAndFills)
{
    // Parts are joined by the fill character, 32 unless the second argument sets it. A float
    // spells as nothing but keeps its separators, so "1 2.5 3" gives 49, 32, 32, 51. A symbol
    // inside a list that begins with a number is empty too, while symbols after a leading word are
    // spelled.
    const Case cases[] = {
        {"spell", {"symbol abc"}, ints({97, 98, 99})},
        {"spell", {"42"}, ints({52, 50})},
        {"spell", {"-7"}, ints({45, 55})},
        {"spell", {"4294967297"}, ints({49})},  // the low 32 bits
        {"spell 5 48", {"7"}, ints({55, 48, 48, 48, 48})},
        {"spell 2 48", {"123"}, ints({49, 50, 51})},  // never cut
        {"spell", {"1 2.5 3"}, ints({49, 32, 32, 51})},
        {"spell", {"list 1 foo 3"}, ints({49, 32, 32, 51})},
        {"spell", {"foo 12"}, ints({102, 111, 111, 32, 49, 50})},
        {"spell", {"foo bar 2.5 1"}, ints({102, 111, 111, 32, 98, 97, 114, 32, 32, 49})},
        {"spell", {"foo"}, ints({102, 111, 111})},
        {"spell 4", {"foo"}, ints({102, 111, 111, 32})},
        {"spell 3 -1", {"7"}, ints({55, 0, 0})},  // a negative fill is 0
        {"spell 0 44", {"1 2"}, ints({49, 44, 50})},
        {"spell", {"symbol \xc3\xa9"}, ints({195, 169})},  // bytes, never negative
    };
    run(cases);
}

TEST_F(SpellCharacters, MinimumBeyondSixteenBitsStopsFilling)
{
    // A 16-bit count would wrap 70000 to 70000 - 65536 = 4464, so the full size below proves a
    // wider one.
    t_object *x = object_from(p, "spell 70000 48");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x, 0, -1);
    feed(x, {"symbol a"});
    std::vector<std::string> got = heard.take();
    // Must stop the test on failure, because front() and back() are undefined on an empty vector.
    ASSERT_EQ(70000u, got.size());
    EXPECT_EQ("int 97", got.front());
    EXPECT_EQ("int 48", got.back());
}

TEST_F(SpellCharacters, AssistTexts)
{
    t_object *x = object_from(p, "spell");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Symbol to be Spelled", assist(x, 1, 0));
    EXPECT_EQ("Symbol's Characters, As Integers", assist(x, 2, 0));
}

}  // namespace

}  // namespace spell_test
