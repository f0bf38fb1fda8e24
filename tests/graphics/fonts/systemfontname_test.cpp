// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing layer's system-font name: what a copy keeps, cut to its 128-byte buffer
   without splitting a character. */
#include <gtest/gtest.h>

#include <string>

#include "graphics/fonts/systemfontname.h"

namespace {
namespace systemfontname_test {

TEST(SystemFontName, ACopyKeepsTheNameCutToTheBuffer)
{
    const std::string longest(127, 'a'), too_long(200, 'b');
    // 126 bytes, then a two-byte character that would end past the last byte kept.
    const std::string split_character = std::string(126, 'c') + "\xC3\xA9";
    const struct {
        const char *name;
        const char *given;  // null: no name
        std::string kept;
    } cases[] = {
        {"a family", "Lato", "Lato"},
        {"empty", "", ""},
        {"the longest that fits", longest.c_str(), longest},
        {"longer", too_long.c_str(), std::string(127, 'b')},
        {"a character across the end goes whole", split_character.c_str(), std::string(126, 'c')},
        {"a shorter one after a long one", "Arial", "Arial"},
        {"null keeps the last", nullptr, "Arial"},
    };
    const std::string before = jgraphics_systemfontname();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        jgraphics_copysystemfontname(c.given);
        EXPECT_EQ(c.kept, jgraphics_systemfontname());
    }
    jgraphics_copysystemfontname(before.c_str());
}

}  // namespace systemfontname_test
}  // namespace
