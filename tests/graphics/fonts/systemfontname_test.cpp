// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing layer's system-font name: what a copy keeps, cut to its 128-character buffer. */
#include <gtest/gtest.h>

#include <string>

#include "graphics/fonts/systemfontname.h"

namespace {
namespace systemfontname_test {

TEST(SystemFontName, ACopyKeepsTheNameCutToTheBuffer)
{
    const std::string longest(127, 'a'), too_long(200, 'b');
    const struct {
        const char *name;
        const char *given;  // null: no name
        std::string kept;
    } cases[] = {
        {"a family", "Lato", "Lato"},
        {"empty", "", ""},
        {"the longest that fits", longest.c_str(), longest},
        {"longer", too_long.c_str(), std::string(127, 'b')},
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
