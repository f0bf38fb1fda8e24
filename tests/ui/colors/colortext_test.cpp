// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour text for the colour popup's copy and paste: the paste table (three or four numbers
   limited to 0..1, else a leading hexadecimal RRGGBB), hostile text that pastes nothing or
   something limited, the copied hexadecimal and decimal texts, and the popup window's place
   on the screen (sizes by flag, opening above the source at the bottom, moved left at the
   right edge). */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/colors/colorpopup_geometry.h"
#include "ui/colors/colortext.h"

namespace colortext_test {
namespace {

// The four numbers matter just when the text pastes; a refused text is checked against the
// sentinel in the test instead.
struct PasteCase {
    const char *text;
    bool pastes;
    double r, g, b, a;
};

TEST(ColorText, PasteTable)
{
    // "12 34" has two numbers, too few for a colour, so it is read as hexadecimal up to the space:
    // 0x12 = 18, which lands in blue as 18 / 255. Past six digits the rest is ignored, and 1e999
    // overflows and is limited to 1.
    const PasteCase cases[] = {
        {"1 0.5 0", true, 1.0, 0.5, 0.0, 1.0},
        {"255 128 0 2", true, 1.0, 1.0, 0.0, 1.0},
        {"-1 0.2 0.3 0.4", true, 0.0, 0.2, 0.3, 0.4},
        {"FF8800", true, 1.0, 136.0 / 255.0, 0.0, 1.0},
        {"#FF8800", false, 0, 0, 0, 0},
        {"12 34", true, 0.0, 0.0, 18.0 / 255.0, 1.0},
        {"", false, 0, 0, 0, 0},
        {"hello", false, 0, 0, 0, 0},
        {"nan nan nan nan", true, 0.0, 0.0, 0.0, 0.0},
        {"1e999 -1e999 0.5", true, 1.0, 0.0, 0.5, 1.0},
        {"   0.25\t0.5\n0.75", true, 0.25, 0.5, 0.75, 1.0},
        {"FFFFFFFFFFFF", true, 1.0, 1.0, 1.0, 1.0},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.text);
        // No colour can hold -7, so a refused text that wrote even one component would be noticed.
        double rgba[4] = {-7, -7, -7, -7};
        EXPECT_EQ(c.pastes ? 1 : 0, colortext_parse(c.text, rgba));
        if (!c.pastes) {
            for (double v : rgba) EXPECT_EQ(-7.0, v);  // untouched
            continue;
        }
        EXPECT_NEAR(c.r, rgba[0], 1e-9);
        EXPECT_NEAR(c.g, rgba[1], 1e-9);
        EXPECT_NEAR(c.b, rgba[2], 1e-9);
        EXPECT_NEAR(c.a, rgba[3], 1e-9);
    }
}

TEST(ColorText, LongHostileTextPastesNothingAndNullIsRefused)
{
    // A long run without a number or a leading hexadecimal digit has nothing to paste.
    const std::string junk(100000, '#');
    double rgba[4] = {0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(0, colortext_parse(junk.c_str(), rgba));
    EXPECT_EQ(0, colortext_parse(nullptr, rgba));
    EXPECT_EQ(0, colortext_parse("1 1 1", nullptr));
    EXPECT_DOUBLE_EQ(0.1, rgba[0]);
}

TEST(ColorText, CopiesHexRoundedAndDecimalWithThreePlaces)
{
    const double rgba[4] = {0.5, 0.25, 1.0, 0.3};
    // Room for six digits and the terminating zero.
    char hex[8];
    colortext_hex(rgba, hex);
    EXPECT_STREQ("8040FF", hex);
    char decimal[64];
    colortext_decimal(rgba, decimal, sizeof decimal);
    EXPECT_STREQ("0.500 0.250 1.000 0.300", decimal);
    const double out_of_range[4] = {-1.0, 2.0, NAN, 1.0};
    colortext_hex(out_of_range, hex);
    EXPECT_EQ(6u, std::string(hex).size());
    // -1 is limited to 00 and 2 to FF. Which digits NAN gives in blue is left open; just the total
    // length of six is fixed.
    EXPECT_EQ("00FF", std::string(hex).substr(0, 4));
}

struct PlaceCase {
    const char *name;
    int32_t flags;
    t_rect source;
    double x, y, height;
};

// Centred under the source: 100 + 40 / 2 - 204 / 2 = 18, and 100 + 20 + 4 = 124 down. At y 900 the
// window would end at 924 + 247 = 1171, below 1024, so it sits directly above the source at 653.
// At the right, 1158 + 204 passes 1280, so x becomes 1076; at the left, -92 becomes 0.
TEST(ColorPopupPlace, SizesAndEdges)
{
    const t_rect area = {0.0, 0.0, 1280.0, 1024.0};
    const PlaceCase cases[] = {
        {"plain", 0, {100, 100, 40, 20}, 18.0, 124.0, 247.0},
        {"gradient", colorpopup_flag_gradient, {100, 100, 40, 20}, 18.0, 124.0, 273.0},
        {"caption", colorpopup_flag_caption, {100, 100, 40, 20}, 18.0, 124.0, 286.0},
        {"both", 9, {100, 100, 40, 20}, 18.0, 124.0, 312.0},
        {"other bits do nothing", 2 | 4 | 16, {100, 100, 40, 20}, 18.0, 124.0, 247.0},
        {"near the bottom opens above", 0, {100, 900, 40, 20}, 18.0, 900.0 - 247.0, 247.0},
        {"near the right edge ends at it", 0, {1250, 100, 20, 20}, 1280.0 - 204.0, 124.0, 247.0},
        {"left of the area starts at it", 0, {0, 100, 20, 20}, 0.0, 124.0, 247.0},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const t_rect r = colorpopup_windowrect(c.source, 4, c.flags, area);
        EXPECT_DOUBLE_EQ(204.0, r.width);
        EXPECT_DOUBLE_EQ(c.height, r.height);
        EXPECT_DOUBLE_EQ(c.x, r.x);
        EXPECT_DOUBLE_EQ(c.y, r.y);
    }
}

}  // namespace
}  // namespace colortext_test
