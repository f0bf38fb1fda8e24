// SPDX-License-Identifier: GPL-3.0-or-later
/* The values of the older drawing calls: box colours by index, the 16-bit colour conversions
   (unclamped, so values past 1 wrap), pixels read and written in 16 bits, and rectangle
   arithmetic with its 16-bit wrap-around and truncation toward zero. */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/graphics/qd/qd_canvas.h"

namespace {
namespace qd_values_test {

using namespace qd_canvas;

using QdValues = QdCanvas;

TEST_F(QdValues, BoxColoursByIndexAndWhiteOutsideTheTable)
{
    struct Case {
        int16_t index;
        int red, green, blue;
    };
    // Indices 1 to 16 are in the table, and 0, 17 and -3 fall outside it. Entry 1 is itself white,
    // so by colour alone it looks the same as an index outside.
    const Case cases[] = {
        {0, 255, 255, 255},   {17, 255, 255, 255}, {-3, 255, 255, 255},
        {1, 255, 255, 255},   {6, 255, 227, 23},   {7, 40, 204, 140},
        {13, 102, 102, 204}, {16, 255, 138, 215},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Going back to black each time means a white result was stored by this call and not left
        // over from the case before.
        qd_Black(x);
        qd_BoxcolorIndexForeColor(x, c.index);
        t_jrgba got;
        qd_GetForeJColor(x, &got);
        EXPECT_DOUBLE_EQ(c.red / 255.0, got.red);
        EXPECT_DOUBLE_EQ(c.green / 255.0, got.green);
        EXPECT_DOUBLE_EQ(c.blue / 255.0, got.blue);
        EXPECT_EQ(1.0, got.alpha);
    }
}

TEST_F(QdValues, ColoursTo16BitsAreRoundedAndWrapUnclamped)
{
    struct Case {
        double component;
        uint16_t want;
    };
    // The results fit adding one half, truncating toward zero and keeping the low 16 bits. For
    // 1.5, 98302.5 becomes 98303, less 65536 is 32767. For -0.25, -16383.75 becomes -16383.25,
    // then -16383, which wraps to 49153; rounding to nearest would give 49152.
    const Case cases[] = {
        {1.0, 65535}, {0.5, 32768}, {0.0, 0},      {1.0 / 65535.0, 1},
        {1.5, 32767}, {2.0, 65534}, {-0.25, 49153}, {std::nan(""), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        // Only red varies. Green and blue stay at the two ends of the range to show that a wrapped
        // or NaN component does not disturb the others, and alpha has no place in the 16-bit
        // colour.
        t_jrgba rgba = {c.component, 1.0, 0.0, 0.25};
        RGBColor got = {1, 2, 3};
        qd_JRGBAToRGBColor(&rgba, &got);
        EXPECT_EQ(c.want, got.red);
        EXPECT_EQ(65535, got.green);
        EXPECT_EQ(0, got.blue);
    }
    const RGBColor c16 = {65535, 32768, 0};
    // Alpha starts at -1 too, so the 1.0 expected below must come from the conversion, which makes
    // every colour opaque.
    t_jrgba back = {-1, -1, -1, -1};
    qd_RGBColorToJRGBA(&c16, &back);
    EXPECT_DOUBLE_EQ(1.0, back.red);
    EXPECT_DOUBLE_EQ(32768.0 / 65535.0, back.green);
    EXPECT_EQ(0.0, back.blue);
    EXPECT_EQ(1.0, back.alpha);
    // Through the record: 16 bits in, 16 bits out.
    qd_RGBForeColor(x, &c16);
    qd_RGBBackColor(x, &c16);
    // 32768 becomes 32768/65535, slightly more than one half, and comes back as 32768, so the trip
    // through doubles loses nothing here.
    RGBColor fore = {}, backcolor = {};
    qd_GetForeColor(x, &fore);
    qd_GetBackColor(x, &backcolor);
    for (const RGBColor &c : {fore, backcolor}) {
        EXPECT_EQ(65535, c.red);
        EXPECT_EQ(32768, c.green);
        EXPECT_EQ(0, c.blue);
    }
}

TEST_F(QdValues, PixelsConvertBetween16BitsAndTheSurface)
{
    jgraphics_set_source_rgba(g, 0.2, 0.4, 0.6, 1.0);  // 51, 102, 153 in 8 bits
    jgraphics_rectangle_fill_fast(g, 3, 4, 1, 1);
    struct Case {
        const char *name;
        double h, v;
        RGBColor want;
    };
    // An 8-bit channel v widens to v * 257, which takes 255 to exactly 65535: 51 gives 13107, 102
    // gives 26214 and 153 gives 39321. The neighbour was never painted and reads as black, since
    // alpha is not reported.
    const Case cases[] = {
        {"the pixel", 3, 4, {13107, 26214, 39321}},
        {"truncated onto it", 3.9, 4.7, {13107, 26214, 39321}},
        {"its neighbour", 4, 4, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RGBColor got = {7, 7, 7};
        qd_GetCPixel(surface, c.h, c.v, &got);
        EXPECT_EQ(c.want.red, got.red);
        EXPECT_EQ(c.want.green, got.green);
        EXPECT_EQ(c.want.blue, got.blue);
    }
    // Where there is no pixel the output is left alone, so callers must not take it as filled.
    // 1e12 also tests a coordinate that does not fit in a 32-bit integer.
    RGBColor untouched = {7, 7, 7};
    qd_GetCPixel(surface, -1, 4, &untouched);  // no pixel there
    qd_GetCPixel(surface, 1e12, 4, &untouched);
    EXPECT_EQ(7, untouched.red);

    // 32896 is 128 * 257, so it narrows to exactly 128 with no rounding in play.
    const RGBColor orange = {65535, 32896, 0};
    qd_SetCPixel(surface, 10, 11, &orange);
    EXPECT_EQ((Pixel{255, 128, 0, 255}), pixel(10, 11));
    EXPECT_EQ((Pixel{0, 0, 0, 0}), pixel(11, 11));
    qd_SetCPixel(surface, -1, 0, &orange);  // outside: nothing
    qd_SetCPixel(surface, 48, 0, &orange);
    qd_SetCPixel(nullptr, 0, 0, &orange);
    // A column of -1 clamped to 0 instead of being rejected would have painted this pixel.
    EXPECT_EQ((Pixel{0, 0, 0, 0}), pixel(0, 0));
}

TEST(QdRects, EdgesWrapAt16Bits)
{
    struct Case {
        const char *name;
        void (*change)(Rect *);
        // This order differs from that of edges(), which takes left, top, right, bottom.
        Rect want;  // top, left, bottom, right
    };
    // Sums keep their low 16 bits: 10 + 32760 is 32770, stored as -32766. An inset of 20 on a
    // width of 30 leaves left at 30 and right at 20; the crossed edges are kept, not collapsed to
    // an empty rectangle.
    const Case cases[] = {
        {"offset", [](Rect *r) { qd_OffsetRect(r, 5, -2); }, {8, 15, 38, 45}},
        {"offset past the largest edge", [](Rect *r) { qd_OffsetRect(r, 32760, 0); },
         {10, -32766, 40, -32736}},
        {"inset", [](Rect *r) { qd_InsetRect(r, 2, 3); }, {13, 12, 37, 38}},
        {"inset past itself", [](Rect *r) { qd_InsetRect(r, 20, 0); }, {10, 30, 40, 20}},
        {"outset by a negative inset", [](Rect *r) { qd_InsetRect(r, -1, -1); }, {9, 9, 41, 41}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = edges(10, 10, 40, 40);
        c.change(&r);
        EXPECT_EQ(c.want.top, r.top);
        EXPECT_EQ(c.want.left, r.left);
        EXPECT_EQ(c.want.bottom, r.bottom);
        EXPECT_EQ(c.want.right, r.right);
    }
    Rect set = edges(1, 2, 3, 4);
    EXPECT_EQ(1, set.left);
    EXPECT_EQ(2, set.top);
    EXPECT_EQ(3, set.right);
    EXPECT_EQ(4, set.bottom);
}

TEST(QdRects, ConversionsBetweenEdgesAndDoubles)
{
    struct Case {
        const char *name;
        t_rect from;
        Rect want, want_zero;
    };
    // Position and size are added before truncating: -1.7 + 10.5 is 8.8, so right is 8, where
    // truncating each part first would give 9. The zero variant ignores the position, which is why
    // a NaN x spoils right in one result and leaves it at 1 in the other.
    const Case cases[] = {
        {"whole", {1, 2, 30, 40}, {2, 1, 42, 31}, {0, 0, 40, 30}},
        {"fractions toward zero", {-1.7, 2.9, 10.5, 3.4}, {2, -1, 6, 8}, {0, 0, 3, 10}},
        {"negative sizes", {0, 0, -2.5, -0.5}, {0, 0, 0, -2}, {0, 0, 0, -2}},
        {"too large wraps", {0, 0, 65537, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"not a number", {std::nan(""), 0, 1, 1}, {0, 0, 1, 0}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rect r, zero;
        qd_TRectToRect(&c.from, &r);
        qd_TRectToRectZero(&c.from, &zero);
        EXPECT_EQ(c.want.top, r.top);
        EXPECT_EQ(c.want.left, r.left);
        EXPECT_EQ(c.want.bottom, r.bottom);
        EXPECT_EQ(c.want.right, r.right);
        EXPECT_EQ(c.want_zero.top, zero.top);
        EXPECT_EQ(c.want_zero.left, zero.left);
        EXPECT_EQ(c.want_zero.bottom, zero.bottom);
        EXPECT_EQ(c.want_zero.right, zero.right);
    }
    // The width is 20 - (-5) = 25 and the height 13 - 3 = 10.
    Rect given = edges(-5, 3, 20, 13);
    t_rect back;
    qd_RectToTRect(&given, &back);
    EXPECT_EQ(-5.0, back.x);
    EXPECT_EQ(3.0, back.y);
    EXPECT_EQ(25.0, back.width);
    EXPECT_EQ(10.0, back.height);
    qd_OffsetTRect(&back, 0.5, -1);
    EXPECT_EQ(-4.5, back.x);
    EXPECT_EQ(2.0, back.y);
    // An inset moves each side, so the size shrinks by twice the amount: 25 - 4 = 21 and 10 - 3 =
    // 7. Every value is a multiple of one half, so exact comparison is sound.
    qd_InsetTRect(&back, 2, 1.5);
    EXPECT_EQ(-2.5, back.x);
    EXPECT_EQ(3.5, back.y);
    EXPECT_EQ(21.0, back.width);
    EXPECT_EQ(7.0, back.height);
}

TEST(QdRects, PointsInRectanglesIncludeAllFourEdges)
{
    // The far edges are x = 40 and y = 60, and points on them count as inside, unlike the
    // exclusive right and bottom of a drawn Rect.
    const t_rect r = {10, 20, 30, 40};
    struct Case {
        const char *name;
        t_pt pt;
        int32_t want;
    };
    const Case cases[] = {
        {"inside", {25, 30}, 1},      {"left edge", {10, 30}, 1},
        {"right edge", {40, 30}, 1},   {"bottom edge", {25, 60}, 1},
        {"corner", {40, 60}, 1},       {"past the right", {40.01, 30}, 0},
        {"above", {25, 19.9}, 0},      {"left of it", {9, 30}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, qd_TPtInTRect(c.pt, r));
    }
    EXPECT_EQ(1, qd_EqualTRect(r, r));
    EXPECT_EQ(0, qd_EqualTRect(r, {10, 20, 30, 40.5}));
    EXPECT_EQ(0, qd_EqualTRect(r, {10.5, 20, 30, 40}));
}

}  // namespace qd_values_test
}  // namespace
