// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour remap record on drawings made from SVG text, read back from the pixels of its
   recoloured copies: exact colour matches (alpha included), single-colour mode sparing fully
   transparent colours, gradients left alone, a later pair replacing an earlier one, stored
   fill descriptions (a gradient placed in its own size), emptying, a new drawable, and a
   record without a drawable that is never performed. */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/svg/colorremap.h"
#include "zol_atom.h"
#include "zol_dictionary.h"

namespace {
namespace colorremap_test {

// Malformed text makes the parse return null, and that comes back as a null drawable, so callers
// assert on the result before using it. The height is fixed at 10, which the painting and pixel
// helpers below rely on.
std::unique_ptr<juce::Drawable> drawing(const std::string &body, int width)
{
    // The first raw string ends just after an opening quote and the next begins with the closing
    // one, so a width of 30 gives width="30" height="10">.
    const std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" +
                             std::to_string(width) + R"(" height="10">)" + body + "</svg>";
    std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(text);
    return xml ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

// The drawing painted at its own coordinates on a transparent image.
juce::Image painted(juce::Drawable &d, int width)
{
    // The image is cleared on creation, so a pixel the drawing leaves alone reads back with alpha
    // 0. The transparent-fill check depends on that.
    juce::Image image(juce::Image::ARGB, width, 10, true);
    juce::Graphics g(image);
    d.draw(g, 1.0f);
    return image;
}

// A record over a drawable, freed with the test.
struct Record {
    // The pointer is only borrowed: the test's unique_ptr still owns the drawable. The result of
    // the init is kept rather than checked here, since a constructor cannot carry a fatal gtest
    // assertion.
    explicit Record(juce::Drawable *d) { init = colorremap_init(&x, d); }
    ~Record() { colorremap_free(&x); }
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;
    t_jsvg_remap x{};
    int32_t init;
};

// Row 5 is the middle of the 10-pixel height, so it crosses the filled shapes and the upright
// sides of the outlined ones, away from their top and bottom edges. The result is packed as
// 0xAARRGGBB, the same layout as the colours given to the record.
uint32_t argb(const juce::Image &image, int px)
{
    return image.getPixelAt(px, 5).getARGB();
}

class ColorRemap : public testing::Test {
protected:
    // As a fixture member this is built before the test body runs and torn down after the body's
    // locals are gone, so JUCE stays initialised for the whole life of every drawable in it.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(ColorRemap, TheSingleColourFollowsItsFlagWithoutAGap)
{
    // The flag must take one byte and the colour must start on the very next one; padding put in
    // to align the colour would fail this.
    EXPECT_EQ(offsetof(t_jsvg_remap, single) + 1, offsetof(t_jsvg_remap, single_colour));
}

TEST_F(ColorRemap, OpaqueBlackBecomesRedAndHalfTransparentBlackStays)
{
    // The outlined rectangle starts at x 21 with a stroke 2 wide, so its left side covers 20 to 22
    // and pixel 21 is fully covered, free of antialiasing.
    std::unique_ptr<juce::Drawable> d =
        drawing(R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/>)"
                R"(<rect x="10" y="0" width="10" height="10" fill="#000000" fill-opacity="0.5"/>)"
                R"(<g><rect x="21" y="1" width="8" height="8" fill="none" stroke="#000000" )"
                R"(stroke-width="2"/></g>)",
                30);
    ASSERT_NE(nullptr, d);
    Record record(d.get());
    ASSERT_EQ(ZOL_ERR_NONE, record.init);
    colorremap_add(&record.x, 0xFF000000u, 0xFFFF0000u);
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    const juce::Image before = painted(*d, 30), after = painted(*copy, 30);
    struct Case {
        const char *name;
        int x;
        uint32_t original, recoloured;
    };
    // The half-transparent case takes its expected value from the unrecoloured painting, because
    // the stored alpha depends on rounding. What it tests is that the copy reads the same: alpha
    // is part of the match, so the opaque black pair must not catch it.
    const Case cases[] = {
        {"an opaque black fill", 5, 0xFF000000u, 0xFFFF0000u},
        {"a half-transparent black fill", 15, before.getPixelAt(15, 5).getARGB(),
         before.getPixelAt(15, 5).getARGB()},
        {"an opaque black outline in a group", 21, 0xFF000000u, 0xFFFF0000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.original, argb(before, c.x));
        EXPECT_EQ(c.recoloured, argb(after, c.x));
    }
    // Half of 255 is 127.5; the margin allows for rounding. This proves that the middle case above
    // really compared a half-transparent pixel, not an empty or opaque one.
    EXPECT_NEAR(128, before.getPixelAt(15, 5).getAlpha(), 2);
}

TEST_F(ColorRemap, SingleColourModeTakesEveryPlainColourButTheFullyTransparent)
{
    std::unique_ptr<juce::Drawable> d =
        drawing(R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
                R"(<rect x="11" y="1" width="8" height="8" fill="none" stroke="#00ff00" )"
                R"(stroke-width="2"/>)"
                R"(<rect x="20" y="0" width="10" height="10" fill="#0000ff" fill-opacity="0"/>)",
                30);
    ASSERT_NE(nullptr, d);
    Record record(d.get());
    // No pair is added, so the recolouring comes from this mode alone.
    colorremap_setsinglecolor(&record.x, 0xFFFFFF00u);
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    const juce::Image after = painted(*copy, 30);
    EXPECT_EQ(0xFFFFFF00u, argb(after, 5));
    EXPECT_EQ(0xFFFFFF00u, argb(after, 11));
    // Had the mode replaced this fill too, opaque yellow would show here.
    EXPECT_EQ(0u, after.getPixelAt(25, 5).getAlpha());
    // The original keeps its colours.
    EXPECT_EQ(0xFFFF0000u, argb(painted(*d, 30), 5));
}

TEST_F(ColorRemap, AGradientKeepsItsGradientWhateverTheTableHolds)
{
    // Both stops are the opaque black that the table maps, so a gradient wrongly treated as a
    // plain colour would show at once. The last piece needs the svg delimiter because url(#g)"
    // contains the sequence that ends an ordinary raw string.
    std::unique_ptr<juce::Drawable> d = drawing(
        R"(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0">)"
        R"(<stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#000000"/>)"
        R"(</linearGradient></defs>)"
        R"svg(<rect x="0" y="0" width="10" height="10" fill="url(#g)"/>)svg",
        10);
    ASSERT_NE(nullptr, d);
    Record record(d.get());
    colorremap_add(&record.x, 0xFF000000u, 0xFFFF0000u);
    // With both the pair and the single colour set, a red pixel would point to the table and a
    // green one to this mode.
    colorremap_setsinglecolor(&record.x, 0xFF00FF00u);
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0xFF000000u, argb(painted(*copy, 10), 5));
}

TEST_F(ColorRemap, TheSameSourceAddedTwiceKeepsTheSecondTarget)
{
    std::unique_ptr<juce::Drawable> d =
        drawing(R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/>)", 10);
    ASSERT_NE(nullptr, d);
    Record record(d.get());
    colorremap_add(&record.x, 0xFF000000u, 0xFFFF0000u);
    colorremap_add(&record.x, 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(1, hashtab_getsize(record.x.table));
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0xFF00FF00u, argb(painted(*copy, 10), 5));
    // Emptied: the copy keeps the drawing's colour.
    colorremap_clear(&record.x);
    EXPECT_EQ(0, hashtab_getsize(record.x.table));
    copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0xFF000000u, argb(painted(*copy, 10), 5));
}

TEST_F(ColorRemap, AStoredGradientDescriptionIsPlacedInItsOwnSize)
{
    std::unique_ptr<juce::Drawable> d =
        drawing(R"(<rect x="0" y="0" width="40" height="10" fill="#000000"/>)", 40);
    ASSERT_NE(nullptr, d);
    struct Case {
        const char *name;
        double width;  // 0: none given, the fill spans 100
        // A zero right means that blue is not reached at the last pixel, and selects the looser
        // check below.
        uint32_t left, right;
    };
    // Red to blue from left to right over the width; past it, the last colour.
    const Case cases[] = {{"its own width", 40, 0xFFFF0000u, 0xFF0000FFu},
                          {"no width: 100", 0, 0xFFFF0000u, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record record(d.get());
        t_dictionary *fill = dictionary_new();
        t_atom red[4], blue[4], from[2], to[2];
        // The temporary array lives until the end of the full expression, so its data pointer is
        // valid throughout the call.
        atom_setdouble_array(4, red, 4, std::array<double, 4>{1, 0, 0, 1}.data());
        atom_setdouble_array(4, blue, 4, std::array<double, 4>{0, 0, 1, 1}.data());
        // The end points are fractions of the fill's size: with a width of 40 the gradient ends at
        // x 40, with none at x 100.
        atom_setdouble_array(2, from, 2, std::array<double, 2>{0, 0.5}.data());
        atom_setdouble_array(2, to, 2, std::array<double, 2>{1, 0.5}.data());
        dictionary_appendsym(fill, gensym("type"), gensym("gradient"));
        dictionary_appendatoms(fill, gensym("color1"), 4, red);
        dictionary_appendatoms(fill, gensym("color2"), 4, blue);
        dictionary_appendatoms(fill, gensym("pt1"), 2, from);
        dictionary_appendatoms(fill, gensym("pt2"), 2, to);
        if (c.width > 0) dictionary_appendfloat(fill, gensym("width"), c.width);
        colorremap_store(&record.x, 0xFF000000u, fill);
        std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
        ASSERT_NE(nullptr, copy);
        const juce::Image after = painted(*copy, 40);
        const juce::Colour left = after.getPixelAt(0, 5), right = after.getPixelAt(39, 5);
        // Pixel centres lie half a pixel in, so the ends are not pure. At width 40 the first pixel
        // is about 1% along, with red near 252, and the last about 99% along. At 100 the last is
        // about 40% along, leaving red near 154.
        EXPECT_GT(left.getRed(), 240);
        EXPECT_LT(left.getBlue(), 15);
        if (c.right) {
            EXPECT_GT(right.getBlue(), 240);
            EXPECT_LT(right.getRed(), 15);
        } else {
            EXPECT_GT(right.getRed(), 120);  // 39 of 100: still more red than blue
        }
    }
}

TEST_F(ColorRemap, ARecordWithoutADrawableIsNeverPerformed)
{
    Record record(nullptr);
    ASSERT_EQ(ZOL_ERR_NONE, record.init);
    colorremap_add(&record.x, 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(nullptr, colorremap_perform(&record.x));
    EXPECT_EQ(nullptr, colorremap_perform(nullptr));
    // Nothing is returned to compare; the call only has to come back without a drawable to work
    // on.
    svg_drawable_recolour(&record.x, nullptr);
    // Given one later, it is.
    std::unique_ptr<juce::Drawable> d =
        drawing(R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/>)", 10);
    ASSERT_NE(nullptr, d);
    // The pair added while there was no drawable must still be in force after this.
    colorremap_setdrawable(&record.x, d.get());
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0xFFFF0000u, argb(painted(*copy, 10), 5));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, colorremap_init(nullptr, nullptr));
}

TEST_F(ColorRemap, AKeptCopyFollowsTheRecordFromTheOriginalsColours)
{
    std::unique_ptr<juce::Drawable> d =
        drawing(R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/>)"
                R"(<g><rect x="10" y="0" width="10" height="10" fill="#ffffff"/></g>)",
                20);
    ASSERT_NE(nullptr, d);
    Record record(d.get());
    colorremap_add(&record.x, 0xFF000000u, 0xFFFF0000u);
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(&record.x);
    ASSERT_NE(nullptr, copy);
    struct Case {
        const char *name;
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        uint32_t left, right;
    };
    // The cases run in order on one copy, which starts out red on the left. Black to green can
    // only match if colours are looked up in the original, and the later cases need the left side
    // to return from green to black.
    const Case cases[] = {
        {"black to green", {{0xFF000000u, 0xFF00FF00u}}, 0xFF00FF00u, 0xFFFFFFFFu},
        {"white to blue in a group", {{0xFFFFFFFFu, 0xFF0000FFu}}, 0xFF000000u, 0xFF0000FFu},
        {"an empty table: the original's own", {}, 0xFF000000u, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the black to green pair would last into the second case and leave its left
        // side green instead of black.
        colorremap_clear(&record.x);
        for (const auto &[from, to] : c.pairs) colorremap_add(&record.x, from, to);
        svg_drawable_recolourfrom(&record.x, d.get(), copy.get());
        const juce::Image after = painted(*copy, 20);
        EXPECT_EQ(c.left, argb(after, 5));
        EXPECT_EQ(c.right, argb(after, 15));
        // Checked after each pass, since the original is the source for the next one and must not
        // take on the copy's colours.
        EXPECT_EQ(0xFF000000u, argb(painted(*d, 20), 5));
    }
}

}  // namespace colorremap_test
}  // namespace
