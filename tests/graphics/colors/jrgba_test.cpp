// SPDX-License-Identifier: GPL-3.0-or-later
/* Colours packed for the toolkit and unpacked again: clamping, rounding with halves going up,
   the byte order, and unpacking by 255. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zol_jgraphics.h"

namespace {
namespace jrgba_test {

// Checks jrgba_to_pixel and jrgba_from_pixel separately against literal values, then feeds one
// into the other for 256 pixels. A pixel holds alpha in its top byte, then red, green and blue,
// while the calls name the components red, green, blue, alpha.
TEST(Jrgba, PackingClampsAndRoundsHalvesUp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        double r, g, b, a;
        uint32_t want;
    };
    // 0.5 * 255 is 127.5, which goes up to 128 (0x80), while 127.4999 stays at 127 (0x7F). Not a
    // number packs as 0, and infinities clamp like other values out of range.
    const Case cases[] = {
        {"grey half way", 0.5, 0.5, 0.5, 1.0, 0xFF808080u},
        {"out of range", -0.2, 1.7, 0.0, 1.0, 0xFF00FF00u},
        {"byte order", 1.0, 0.0, 0.0, 0.0, 0x00FF0000u},
        {"blue and alpha", 0.0, 0.0, 1.0, 0.25, 0x400000FFu},  // 63.75 is 64
        {"just under a half", 127.4999 / 255.0, 0.0, 0.0, 1.0, 0xFF7F0000u},
        {"a whole byte", 127.0 / 255.0, 0.0, 0.0, 1.0, 0xFF7F0000u},
        {"not a number", nan, 0.0, 0.0, nan, 0x00000000u},
        {"infinities", INFINITY, -INFINITY, 0.0, 1.0, 0xFFFF0000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jrgba_to_pixel(c.r, c.g, c.b, c.a));
    }
}

TEST(Jrgba, UnpackingDividesEachByteBy255)
{
    struct Case {
        uint32_t pixel;
        t_jrgba want;
    };
    const Case cases[] = {
        {0x80FF0001u, {1.0, 0.0, 1.0 / 255.0, 128.0 / 255.0}},
        {0x00000000u, {0.0, 0.0, 0.0, 0.0}},
        {0xFF7F3F1Fu, {127.0 / 255.0, 63.0 / 255.0, 31.0 / 255.0, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pixel));
        // Unpacking gives 0 to 1, so a component left at -1 fails its comparison.
        t_jrgba got{-1, -1, -1, -1};
        jrgba_from_pixel(c.pixel, &got);
        EXPECT_EQ(c.want.red, got.red);
        EXPECT_EQ(c.want.green, got.green);
        EXPECT_EQ(c.want.blue, got.blue);
        EXPECT_EQ(c.want.alpha, got.alpha);
    }
    jrgba_from_pixel(0xFFFFFFFFu, nullptr);  // nowhere to write: nothing happens
}

TEST(Jrgba, EveryByteSurvivesUnpackingAndPackingAgain)
{
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // Over the loop each of the four bytes runs through all 256 values: byte 0 gives
        // 0x00FF005A, byte 255 gives 0xFF00FFA5.
        uint32_t pixel = byte << 24 | (255 - byte) << 16 | byte << 8 | (byte ^ 0x5A);
        t_jrgba rgba;
        jrgba_from_pixel(pixel, &rgba);
        ASSERT_EQ(pixel, jrgba_to_pixel(rgba.red, rgba.green, rgba.blue, rgba.alpha)) << byte;
    }
}

}  // namespace jrgba_test
}  // namespace
