// SPDX-License-Identifier: GPL-3.0-or-later
/* Scaling images with the resampler: an image kept at its size, the weights at a few places
   worked out by hand, the arguments it refuses (leaving the destination as it was), the
   supports it takes or ignores, a filter table made for one call, mirrored edges, a filter far
   wider than the source, and the retired call that only says so. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/surfaces/bitwrap_internal.h"
#include "support/console_capture.h"
#include "zol_post.h"

namespace {
namespace bitwrap_interp_test {

// A four-plane image in memory with its resampler record.
struct Image {
    // The cast makes the whole product a size_t, so it is not computed in 32 bits.
    Image(int32_t width, int32_t height, uint8_t fill = 0)
        : bytes(static_cast<size_t>(width) * height * 4, fill)
    {
        // The record points into bytes, so it is valid only while that buffer lives and is not
        // reallocated. Moving an Image keeps the buffer and the pointer good; a copy's record
        // would still point at the pixels of the first image.
        record = {bytes.data(), width, height, width * 4, 4, 8, nullptr};
    }
    uint8_t &at(int32_t px, int32_t py, int channel)
    {
        // This assumes rows without padding, as the constructor lays them out; it does not look at
        // the record's row stride.
        return bytes[(static_cast<size_t>(py) * record.width + px) * 4 + channel];
    }
    std::vector<uint8_t> bytes;
    t_bitwrap_image record;
};

// Each pixel's four channels differ, and no two pixels are alike.
Image pattern(int32_t width, int32_t height)
{
    Image image(width, height);
    // The values run 11, 48, 85, 122 and so on, and repeat after 251 bytes. As 251 is prime,
    // pixels stay distinct up to 251 of them; the largest pattern used here has 81.
    for (size_t i = 0; i < image.bytes.size(); ++i)
        image.bytes[i] = static_cast<uint8_t>((i * 37 + 11) % 251);
    return image;
}

// The same values as the triangle filter at another address. The resampler knows its own filters
// by their pointer, so it treats this one as unknown and uses the support argument.
double copy_of_triangle(double v)
{
    return bitwrap_triangle_filter(v);
}

double copy_of_mitchell(double v)
{
    return bitwrap_mitchell_filter(v);
}

class BitwrapInterp : public ::testing::Test {
protected:
    // Its own filters need the tables made here; without them the resampler refuses the call.
    void SetUp() override { bitwrap_init(); }
};

TEST_F(BitwrapInterp, TheTriangleFilterKeepsAnImageAtItsSize)
{
    Image source = pattern(4, 4);
    // A fill other than zero lets bytes that were never written show up in the comparison.
    Image out(4, 4, 0xEE);
    // At equal sizes each output pixel falls right on a source pixel, where the triangle weighs 1
    // and its neighbours 0, so the result must match byte for byte.
    ASSERT_EQ(0, bitwrap_interp(&source.record, &out.record, bitwrap_triangle_filter, 1.0));
    EXPECT_EQ(source.bytes, out.bytes);
}

TEST_F(BitwrapInterp, TwoByTwoToThreeByThreePutsTheAverageInTheCentre)
{
    Image source(2, 2);
    // The rows are the top left, top right, bottom left and bottom right pixels. The fourth
    // channel is averaged like the others, with no weighting of colour by alpha.
    const uint8_t corners[4][4] = {{0, 40, 200, 255}, {100, 80, 0, 255},
                                   {20, 120, 100, 0}, {60, 0, 100, 1}};
    for (int i = 0; i < 4; ++i)
        for (int channel = 0; channel < 4; ++channel)
            source.at(i % 2, i / 2, channel) = corners[i][channel];
    Image out(3, 3);
    ASSERT_EQ(0, bitwrap_interp(&source.record, &out.record, bitwrap_triangle_filter, 1.0));
    // The middle pixel lies halfway in both directions, so each corner weighs one quarter: (0 +
    // 100 + 20 + 60) / 4 = 45, and for the last channel (255 + 255 + 0 + 1) / 4 = 127.75.
    const uint8_t centre[4] = {45, 60, 100, 128};  // 127.75 rounds up
    for (int channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(centre[channel], out.at(1, 1, channel));
        EXPECT_EQ(corners[0][channel], out.at(0, 0, channel));
        EXPECT_EQ(corners[3][channel], out.at(2, 2, channel));
    }
}

TEST_F(BitwrapInterp, RefusedArgumentsLeaveTheDestinationUntouched)
{
    struct Case {
        const char *name;
        void (*spoil)(t_bitwrap_image &src, t_bitwrap_image &dst);
        t_bitwrap_filter filter;
    };
    const Case cases[] = {
        {"3 planes", [](t_bitwrap_image &s, t_bitwrap_image &) { s.planes = 3; },
         bitwrap_triangle_filter},
        {"3 planes out", [](t_bitwrap_image &, t_bitwrap_image &d) { d.planes = 3; },
         bitwrap_triangle_filter},
        {"bits per plane differ",
         [](t_bitwrap_image &, t_bitwrap_image &d) { d.bitsperplane = 16; },
         bitwrap_triangle_filter},
        {"source 1 wide", [](t_bitwrap_image &s, t_bitwrap_image &) { s.width = 1; },
         bitwrap_triangle_filter},
        {"source 1 high", [](t_bitwrap_image &s, t_bitwrap_image &) { s.height = 1; },
         bitwrap_triangle_filter},
        {"destination 1 wide", [](t_bitwrap_image &, t_bitwrap_image &d) { d.width = 1; },
         bitwrap_triangle_filter},
        {"destination 0 high", [](t_bitwrap_image &, t_bitwrap_image &d) { d.height = 0; },
         bitwrap_triangle_filter},
        {"negative width", [](t_bitwrap_image &s, t_bitwrap_image &) { s.width = -4; },
         bitwrap_triangle_filter},
        {"no source data", [](t_bitwrap_image &s, t_bitwrap_image &) { s.data = nullptr; },
         bitwrap_triangle_filter},
        {"null filter", [](t_bitwrap_image &, t_bitwrap_image &) {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Image source = pattern(4, 4);
        Image out(3, 3, 0xAB);
        // Only copies of the records are spoiled. The buffers keep their real sizes, so the check
        // below can still read all of the destination.
        t_bitwrap_image src = source.record, dst = out.record;
        c.spoil(src, dst);
        EXPECT_EQ(-1, bitwrap_interp(&src, &dst, c.filter, 1.0));
        EXPECT_EQ(std::vector<uint8_t>(out.bytes.size(), 0xAB), out.bytes);
    }
    Image source = pattern(4, 4);
    EXPECT_EQ(-1, bitwrap_interp(&source.record, nullptr, bitwrap_box_filter, 1.0));
    EXPECT_EQ(-1, bitwrap_interp(nullptr, &source.record, bitwrap_box_filter, 1.0));
}

TEST_F(BitwrapInterp, KnownFiltersKeepTheirSupportAndOthersTakeTheArgument)
{
    Image source = pattern(9, 9);
    Image reference(4, 4);
    // Shrinking nine pixels to four with the support a known filter would ignore anyway; this is
    // the result the cases are measured against.
    ASSERT_EQ(0, bitwrap_interp(&source.record, &reference.record, bitwrap_mitchell_filter, 2));
    struct Case {
        const char *name;
        t_bitwrap_filter filter;
        double support;
        bool same;
    };
    // Mitchell gives the same bytes for 7 and 0.5, so the argument is ignored for it. The copy
    // matches only with 2, the filter's own support; 0.5 cuts off the outer part of the curve and
    // changes the pixels.
    const Case cases[] = {
        {"Mitchell with support 7", bitwrap_mitchell_filter, 7.0, true},
        {"Mitchell with support 0.5", bitwrap_mitchell_filter, 0.5, true},
        {"the default filter", bitwrap_filter_default(), 0.1, true},
        {"a copy of Mitchell with support 2", copy_of_mitchell, 2.0, true},
        {"a copy of Mitchell with support 0.5", copy_of_mitchell, 0.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Image out(4, 4);
        ASSERT_EQ(0, bitwrap_interp(&source.record, &out.record, c.filter, c.support));
        EXPECT_EQ(c.same, out.bytes == reference.bytes);
    }
    EXPECT_EQ(&bitwrap_mitchell_filter, bitwrap_filter_default());
}

TEST_F(BitwrapInterp, AnUnknownFilterGetsATableForTheCallAndAMissingTableRefuses)
{
    Image source = pattern(5, 5);
    Image by_triangle(8, 8), by_copy(8, 8);
    ASSERT_EQ(0, bitwrap_interp(&source.record, &by_triangle.record, bitwrap_triangle_filter, 1));
    ASSERT_EQ(0, bitwrap_interp(&source.record, &by_copy.record, copy_of_triangle, 1.0));
    // A table sampled for one call gives the same bytes as the one kept for the built-in triangle.
    EXPECT_EQ(by_triangle.bytes, by_copy.bytes);

    struct Case {
        const char *name;
        t_bitwrap_filter filter;
        double support;
        bool started;
    };
    // The first three fail because no table can be made for that support, the last because the
    // kept tables are gone. A refusal comes before any pixel is written.
    const Case cases[] = {
        {"unknown filter, support 0", copy_of_triangle, 0.0, true},
        {"unknown filter, negative support", copy_of_triangle, -1.0, true},
        {"unknown filter, support too wide to sample", copy_of_triangle, 1e6, true},
        {"known filter after the tables are freed", bitwrap_triangle_filter, 1.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.started) bitwrap_free();
        Image out(8, 8, 0x5A);
        EXPECT_EQ(-1, bitwrap_interp(&source.record, &out.record, c.filter, c.support));
        EXPECT_EQ(std::vector<uint8_t>(out.bytes.size(), 0x5A), out.bytes);
        // This restores the tables after the case that freed them and runs after the others too,
        // so calling it when already started must be harmless.
        bitwrap_init();
    }
}

TEST_F(BitwrapInterp, EdgesMirrorAboutTheFirstPixelAndTheLastEdge)
{
    // Three columns 0, 90, 180 enlarged to five with the B-spline (weights 1/6, 2/3, 1/6 at
    // the source pixels): column -1 reads column 1, column 3 reads column 2.
    Image source(3, 2);
    // Both rows are alike, so the vertical pass changes nothing and only the horizontal weights
    // show.
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 3; ++px)
            for (int channel = 0; channel < 4; ++channel)
                source.at(px, py, channel) = static_cast<uint8_t>(90 * px);
    Image out(5, 2);
    ASSERT_EQ(0, bitwrap_interp(&source.record, &out.record, bitwrap_bspline_filter, 2.0));
    struct Place {
        int px;
        int want;
    };
    // Output column p sits at source column p / 2. Column 0 gives 90/6 + 0 + 90/6 = 30, column 2
    // gives 0 + 60 + 30 = 90, and column 4 gives 90/6 + 120 + 180/6 = 165. Were the right side
    // mirrored about the last pixel like the left, column 3 would read column 1 and the last
    // result would be 150.
    const Place places[] = {{0, 30}, {2, 90}, {4, 165}};
    for (const Place &p : places) {
        SCOPED_TRACE(p.px);
        for (int py = 0; py < 2; ++py) EXPECT_EQ(p.want, out.at(p.px, py, 0));
    }
}

TEST_F(BitwrapInterp, AFilterWiderThanTheSourceReadsOnlyInsideIt)
{
    // Nine pixels shrunk to two: each filter's reach is many times the image, so indices fold
    // back again and again; a uniform image stays close to uniform.
    const t_bitwrap_filter filters[] = {bitwrap_lanczos3_filter, bitwrap_mitchell_filter,
                                        bitwrap_bspline_filter, bitwrap_bell_filter,
                                        bitwrap_box_filter};
    for (t_bitwrap_filter filter : filters) {
        Image source(9, 9, 100);
        Image out(2, 2);
        // A support of 0 is accepted because these are known filters; with an unknown one it would
        // be refused.
        ASSERT_EQ(0, bitwrap_interp(&source.record, &out.record, filter, 0));
        for (uint8_t byte : out.bytes) EXPECT_NEAR(100, byte, 3);
    }
    // Here the reach comes from the argument: support 50, widened further by the shrink from 40
    // columns to 2, goes far past both sides of the image.
    Image wide(40, 3, 200);
    Image narrow(2, 2);
    ASSERT_EQ(0, bitwrap_interp(&wide.record, &narrow.record, copy_of_mitchell, 50.0));
    // The margin of 6 in 200 is the same three per cent as 3 in 100 above; it leaves room for
    // sampled weights that do not add up to exactly one.
    for (uint8_t byte : narrow.bytes) EXPECT_NEAR(200, byte, 6);
}

TEST_F(BitwrapInterp, RowBytesLeaveTheGapsAlone)
{
    Image source = pattern(3, 3);
    std::vector<uint8_t> padded(4 * 20, 0x77);  // 4 rows of 20 bytes, 12 used
    // The stride of 20 is larger than 3 pixels of 4 bytes, so the resampler has to step by row
    // bytes and not by width.
    t_bitwrap_image dst = {padded.data(), 3, 4, 20, 4, 8, nullptr};
    ASSERT_EQ(0, bitwrap_interp(&source.record, &dst, bitwrap_triangle_filter, 1.0));
    for (int row = 0; row < 4; ++row)
        for (int i = 12; i < 20; ++i) EXPECT_EQ(0x77, padded[row * 20 + i]) << row << " " << i;
    // The width is unchanged and the first output row falls on the first source row, so that row
    // is a plain copy even though the height grows from 3 to 4.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(source.bytes[i], padded[i]) << i;
}

TEST(BitwrapRetired, WrapGworldSaysItIsNoLongerSupported)
{
    // The capture has to exist before the call whose message it collects.
    ConsoleCapture console;
    int dummy = 0;
    EXPECT_EQ(1, bitwrap_wrap_gworld(&dummy, nullptr, &dummy));
    std::vector<CapturedLine> lines = console.lines();
    // Stopping here when the count is wrong keeps lines[0] from being read out of an empty vector.
    ASSERT_EQ(1u, lines.size()) << console.joined();
    EXPECT_EQ("bitwrap_wrap_gworld: no longer supported", lines[0].text);
    EXPECT_EQ(POST_KIND_BUG, lines[0].kind);
    EXPECT_EQ(nullptr, lines[0].source);
}

}  // namespace bitwrap_interp_test
}  // namespace
