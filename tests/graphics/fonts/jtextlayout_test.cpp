// SPDX-License-Identifier: GPL-3.0-or-later
/* Text layouts: where justification and flags put the glyphs in their box, how cut and wrapped
   lines behave, what measuring, reading glyphs back and drawing give, and malformed UTF-8.
   Geometry is checked against the layout's own font measures; the few pixel rows draw into
   image surfaces. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpath_internal.h"
#include "graphics/fonts/jtextlayout_internal.h"
#include "support/font_caches.h"
#include "tests/graphics/surfaces/surface_canvas.h"
#include "zol_jfont.h"

namespace {
namespace jtextlayout_test {

// Owns its font until the end of the scope. The tests declare it before their layouts, so it is
// destroyed after them.
struct Font {
    explicit Font(double size = 14, const char *family = "DejaVu Sans")
        : f(jfont_create(family, 0, 0, size))
    {
    }
    ~Font() { jfont_destroy(f); }
    t_jfont *f;
};

// Owns one layout and destroys it with the scope, including when an ASSERT returns early. Like
// Font, it must not be copied.
struct Layout {
    Layout() : l(jtextlayout_create()) {}
    ~Layout() { jtextlayout_destroy(l); }
    // Joins the boxes of all glyphs, blanks included; -1 means up to the last one. These boxes
    // come from advances and font height, not from the ink.
    juce::Rectangle<float> bounds() const { return l->glyphs.getBoundingBox(0, -1, true); }
    // Rebuilds the text from the glyphs, one code point each, so replaced or dropped characters
    // show up in a plain comparison.
    std::u32string text() const
    {
        std::u32string out;
        for (const juce::PositionedGlyph &glyph : l->glyphs)
            out += static_cast<char32_t>(glyph.getCharacter());
        return out;
    }
    t_jtextlayout *l;
};

float rounded(double v)
{
    return static_cast<float>(std::round(v + 1.5e-8));
}

// The justification is a sum of bits: 36 is 4 + 32, centred across and down, 33 is 1 + 32 and 20
// is 4 + 16. Adding 128 gives 164, whose low seven bits are still 36. In a box of 100 by 50 the
// centre is (50, 25).
TEST(Jtextlayout, JustificationPlacesOneLineInItsBox)
{
    Font font;
    struct Case {
        int32_t justification;
        // A -1 is not a position. It switches the check to an edge: the left edge at 0 for x, the
        // bottom edge at 50 for y.
        double x, y;  // where the bounding box's centre must be, within half a unit
        const char *where;
    };
    const Case cases[] = {
        {36, 50, 25, "centred on both axes"},
        {36 + 128, 50, 25, "bits above the seventh ignored"},
        {33, -1, 25, "left, vertically centred"},
        {20, 50, -1, "centred, bottom"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        Layout layout;
        jtextlayout_set(layout.l, "Hi there", font.f, 0, 0, 100, 50, c.justification, 0);
        juce::Rectangle<float> box = layout.bounds();
        ASSERT_FALSE(box.isEmpty());
        if (c.x >= 0) EXPECT_NEAR(c.x, box.getCentreX(), 0.5);
        else EXPECT_NEAR(0.0, box.getX(), 0.5);
        if (c.y >= 0) EXPECT_NEAR(c.y, box.getCentreY(), 0.5);
        else EXPECT_NEAR(50.0, box.getBottom(), 0.5);
    }
}

// Left and top are what remains when no other bit is given, so 9, 1, 8 and 0 must all place the
// text alike.
TEST(Jtextlayout, TopLeftPutsTheFirstBaselineOneAscentDown)
{
    Font font;
    const double ascent = font.f->font.getAscent();
    for (double y : {0.0, 3.3, 7.5, -2.5}) {
        for (int32_t justification : {9, 1, 8, 0}) {
            SCOPED_TRACE(std::to_string(y) + " " + std::to_string(justification));
            Layout layout;
            jtextlayout_set(layout.l, "Top", font.f, 4.4, y, 100, 50, justification, 0);
            ASSERT_EQ(3, jtextlayout_getnumchars(layout.l));
            // The sum is rounded once, after the ascent is added. Rounding the parts first can
            // differ: 3.3 plus an ascent of 13.3 is 16.6 and gives 17, while 3 + 13 gives 16.
            EXPECT_EQ(rounded(y + ascent), layout.l->glyphs.getGlyph(0).getBaselineY());
            // The left edge is rounded too: 4.4 becomes 4.
            EXPECT_EQ(4.0f, layout.l->glyphs.getGlyph(0).getLeft());
        }
    }
    Layout layout;
    jtextlayout_set(layout.l, "Top", font.f, 0, 0, 100, 50, 9, 0);
    t_rect box{-1, -1, -1, -1};
    ASSERT_EQ(ZOL_ERR_NONE, jtextlayout_getcharbox(layout.l, 0, &box));
    // Rounding the baseline to a whole unit can shift the box by up to half a unit, hence the
    // tolerance.
    EXPECT_NEAR(0.0, box.y, 0.5);
    EXPECT_DOUBLE_EQ(font.f->font.getHeight(), box.height);
    EXPECT_GT(box.width, 0.0);
}

// Flag 1 keeps one line and cuts it at the box; 3 also ends it with three full stops, not the
// single ellipsis character. Without the 1, the 2 has no effect, so 0 and 2 must wrap identically,
// glyph by glyph.
TEST(Jtextlayout, FlagsCutOrWrapTheLine)
{
    Font font;
    const char *text = "abcdefghij klmnopqrstuvwxyz";
    const double width = 60;
    // Returns a pointer because Layout owns its handle and several layouts must live side by side.
    // The box starts at 10 and is 60 wide, so its right edge is at 70.
    auto laid = [&](int32_t flags, int32_t justification) {
        auto layout = std::make_unique<Layout>();
        jtextlayout_set(layout->l, text, font.f, 10, 5, width, 200, justification, flags);
        return layout;
    };
    auto cut = laid(1, 9);
    // The whole text has 27 characters: ten letters, a blank and sixteen letters.
    EXPECT_LT(jtextlayout_getnumchars(cut->l), 27);
    EXPECT_GT(jtextlayout_getnumchars(cut->l), 0);
    EXPECT_LE(cut->bounds().getRight(), 10 + width + 1);
    EXPECT_EQ(cut->text(), std::u32string(U"abcdefghij klmnopqrstuvwxyz").substr(0, cut->text().size()));

    auto dotted = laid(3, 9);
    std::u32string dots = dotted->text();
    ASSERT_GE(dots.size(), 3u);
    EXPECT_EQ(U"...", dots.substr(dots.size() - 3));
    EXPECT_LE(dotted->bounds().getRight(), 10 + width + 1);

    auto wrapped = laid(0, 9), two = laid(2, 9);
    int32_t lines = 0;
    jtextlayout_measuretext(wrapped->l, 0, -1, 1, nullptr, nullptr, &lines);
    EXPECT_GE(lines, 2);
    // Equal counts are asserted first, because the loop uses one index for both layouts.
    ASSERT_EQ(jtextlayout_getnumchars(wrapped->l), jtextlayout_getnumchars(two->l));
    for (int i = 0; i < jtextlayout_getnumchars(two->l); ++i) {
        EXPECT_EQ(wrapped->l->glyphs.getGlyph(i).getLeft(), two->l->glyphs.getGlyph(i).getLeft());
        EXPECT_EQ(wrapped->l->glyphs.getGlyph(i).getBaselineY(),
                  two->l->glyphs.getGlyph(i).getBaselineY());
    }

    auto right = laid(1, 2);  // right justified: at the right edge and the top
    // With only the right bit set the line ends at 70 and, having no vertical bit, stays at the
    // top of the box.
    EXPECT_NEAR(10 + width, right->bounds().getRight(), 0.5);
    EXPECT_NEAR(5.0, right->bounds().getY(), 0.5);
}

// The line count ignores the requested range, even one that starts past the end, while width and
// height follow it.
TEST(Jtextlayout, LinesAreCountedOverTheWholeLayout)
{
    Font font;
    Layout layout;
    jtextlayout_set(layout.l, "one\ntwo\nthree", font.f, 0, 0, 200, 200, 9, 0);
    struct Case {
        int32_t first, count;
    };
    for (const Case &c : {Case{0, -1}, Case{0, 1}, Case{5, 2}, Case{99, 1}}) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.count));
        int32_t lines = -1;
        jtextlayout_measuretext(layout.l, c.first, c.count, 1, nullptr, nullptr, &lines);
        EXPECT_EQ(3, lines);
    }
    double one = 0, all = 0, h1 = 0, hall = 0;
    jtextlayout_measuretext(layout.l, 0, 1, 1, &one, &h1, nullptr);
    jtextlayout_measuretext(layout.l, 0, -1, 1, &all, &hall, nullptr);
    EXPECT_LT(one, all);
    // Three lines are about three times as high as one glyph and two lines about twice, so 2.5
    // tells them apart.
    EXPECT_GT(hall, 2.5 * h1);
}

// A zero width or height, a null or empty text and a null font must each leave no glyphs.
TEST(Jtextlayout, AZeroSizedBoxLeavesTheLayoutEmpty)
{
    Font font;
    struct Case {
        const char *text;
        double width, height;
        t_jfont *font;
    };
    const Case cases[] = {{"text", 0, 50, font.f}, {"text", 100, 0, font.f},
                          {nullptr, 100, 50, font.f}, {"", 100, 50, font.f},
                          {"text", 100, 50, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.height));
        Layout layout;
        // Fills the layout first, so a count of 0 below proves that the old glyphs were removed
        // and not merely that nothing was added.
        jtextlayout_settext(layout.l, "was here", font.f);
        jtextlayout_set(layout.l, c.text, c.font, 0, 0, c.width, c.height, 9, 0);
        EXPECT_EQ(0, jtextlayout_getnumchars(layout.l));
        double w = -1, h = -1;
        int32_t lines = -1;
        jtextlayout_measuretext(layout.l, 0, -1, 1, &w, &h, &lines);
        EXPECT_EQ(0.0, w);
        EXPECT_EQ(0.0, h);
        EXPECT_EQ(0, lines);
    }
}

// Each malformed sequence becomes a single U+FFFD, however many bytes it spans, and the valid
// character after it survives. The three bytes of the surrogate row thus give one replacement and
// then "d".
TEST(Jtextlayout, SetTextGivesOneGlyphPerCharacter)
{
    Font font;
    struct Case {
        const char *text;
        std::u32string want;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xFFb"
    // would be read as one escape, not as FF and the letter b.
    const Case cases[] = {
        {"hello", U"hello"},
        {"h\xC3\xA9llo \xE2\x80\xA6", U"h\u00E9llo \u2026"},
        {"a\xC3", U"a\uFFFD"},                  // cut before the zero byte
        {"a\xE2\x82", U"a\uFFFD"},              // cut in a three-byte sequence
        {"\xFF" "b", U"\uFFFDb"},               // no lead byte
        {"\xC0\xAF" "c", U"\uFFFDc"},           // overlong
        {"\x80" "e", U"\uFFFDe"},               // a lone continuation
        {"\xED\xA0\x80" "d", U"\uFFFDd"},       // a surrogate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Layout layout;
        jtextlayout_settext(layout.l, c.text, font.f);
        EXPECT_EQ(static_cast<int32_t>(c.want.size()), jtextlayout_getnumchars(layout.l));
        EXPECT_EQ(c.want, layout.text());
        // Without a box the text starts at the origin with its baseline at 0, whereas
        // jtextlayout_set places the baseline one ascent below the top.
        EXPECT_EQ(0.0f, layout.l->glyphs.getGlyph(0).getBaselineY());
        EXPECT_EQ(0.0f, layout.l->glyphs.getGlyph(0).getLeft());
    }
}

// Index 2 is the first one past the two glyphs of "Ab". A failed read returns -1 and must leave
// the output alone, which the preset -5 and 7 reveal.
TEST(Jtextlayout, GlyphsReadBackOnlyWithinTheLayout)
{
    Font font;
    Layout layout;
    jtextlayout_settext(layout.l, "Ab", font.f);
    int32_t c = -5;
    EXPECT_EQ(ZOL_ERR_NONE, jtextlayout_getchar(layout.l, 1, &c));
    EXPECT_EQ('b', c);
    for (int32_t index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        c = -5;
        EXPECT_EQ(-1, jtextlayout_getchar(layout.l, index, &c));
        EXPECT_EQ(-5, c);
        t_rect box{7, 7, 7, 7};
        EXPECT_EQ(-1, jtextlayout_getcharbox(layout.l, index, &box));
        EXPECT_EQ(7.0, box.x);
    }
    EXPECT_EQ(-1, jtextlayout_getchar(nullptr, 0, &c));
    EXPECT_EQ(-1, jtextlayout_getchar(layout.l, 0, nullptr));
    EXPECT_EQ(-1, jtextlayout_getcharbox(nullptr, 0, nullptr));
    EXPECT_EQ(-1, jtextlayout_getcharbox(layout.l, 0, nullptr));
    EXPECT_EQ(0, jtextlayout_getnumchars(nullptr));
}

// The fourth argument decides whether trailing blanks count. With 0, "ab" followed by three blanks
// must measure exactly like "ab"; with 1, the blanks must add more than 5 units.
TEST(Jtextlayout, MeasuringLeavesBlanksOutWhenAsked)
{
    Font font;
    Layout blanks, bare;
    jtextlayout_settext(blanks.l, "ab   ", font.f);
    jtextlayout_settext(bare.l, "ab", font.f);
    double with = 0, without = 0, plain = 0;
    jtextlayout_measuretext(blanks.l, 0, -1, 1, &with, nullptr, nullptr);
    jtextlayout_measuretext(blanks.l, 0, -1, 0, &without, nullptr, nullptr);
    jtextlayout_measuretext(bare.l, 0, -1, 1, &plain, nullptr, nullptr);
    EXPECT_GT(with, without + 5);
    EXPECT_DOUBLE_EQ(plain, without);
}

TEST(Jtextlayout, ThePathHoldsTheGlyphOutlines)
{
    Font font(20);
    Layout layout;
    jtextlayout_set(layout.l, "Path", font.f, 10, 10, 200, 50, 9, 0);
    // The caller owns the returned path and must destroy it.
    t_jpath *path = jtextlayout_createpath(layout.l);
    ASSERT_NE(nullptr, path);
    juce::Rectangle<float> outline = path->path.getBounds();
    // The outlines share the layout's coordinates. One unit of slack allows for curves that
    // slightly overhang their glyph boxes.
    EXPECT_TRUE(layout.bounds().expanded(1).contains(outline));
    EXPECT_GT(outline.getWidth(), 20.0f);
    // Non-zero winding keeps overlapping outlines filled where the even-odd rule would leave
    // holes.
    EXPECT_TRUE(path->path.isUsingNonZeroWinding());
    jgraphics_path_destroy(path);
    // A null layout still gives a path, an empty one, which has to be destroyed as well.
    t_jpath *empty = jtextlayout_createpath(nullptr);
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->path.isEmpty());
    jgraphics_path_destroy(empty);
}

// An ARGB surface and a context drawing into it.
struct Canvas : surface_canvas::SurfaceCanvas {
    Canvas() : SurfaceCanvas(120, 60) {}
    // The colour of the most covered pixel.
    juce::Colour solidest() const
    {
        // Starts as transparent black, so a blank image returns alpha 0. The strict comparison
        // keeps the first pixel among equally covered ones.
        juce::Colour best;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                if (surface->image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                    best = surface->image.getPixelAt(x, y);
        return best;
    }
};

// The text is red over a blue source, so a blue of 0 shows that the layout's own colour was used.
// The context's scaling still applies to it: 0.5 of 255 is 127.5, expected as 128.
TEST(Jtextlayout, DrawingUsesTheTextColourThroughTheColourTransform)
{
    // Large letters have strokes thick enough to cover some pixels completely, which gives an
    // exact colour free of antialiasing.
    Font font(40);
    struct Case {
        double red_scale;
        int red;
    };
    for (const Case &c : {Case{1.0, 255}, Case{0.5, 128}}) {
        SCOPED_TRACE(c.red_scale);
        Canvas canvas;
        jgraphics_scale_source_rgba(canvas.g, c.red_scale, 1, 1, 1);
        jgraphics_set_source_rgba(canvas.g, 0, 0, 1, 1);
        // Taken after the source is set and before drawing, so the last two checks show that
        // drawing leaves the context's source as it was.
        t_jpattern *source = canvas.g->state->source_pattern;
        const uint32_t colour = canvas.g->state->source_colour;
        Layout layout;
        jtextlayout_set(layout.l, "HM", font.f, 5, 5, 110, 50, 9, 0);
        const double red[4] = {1, 0, 0, 1};
        jtextlayout_settextcolor(layout.l, red);
        jtextlayout_draw(layout.l, canvas.g);
        juce::Colour drawn = canvas.solidest();
        EXPECT_EQ(255, drawn.getAlpha());
        EXPECT_EQ(c.red, drawn.getRed());
        EXPECT_EQ(0, drawn.getBlue());
        EXPECT_EQ(source, canvas.g->state->source_pattern);
        EXPECT_EQ(colour, canvas.g->state->source_colour);
    }
}

// A new layout has opaque black text, and laying out new text by either call must keep a colour
// set earlier. The grey background must not end up as the text colour.
TEST(Jtextlayout, TheTextColourStartsBlackAndSurvivesSets)
{
    Font font;
    const t_jrgba grey{0.5, 0.5, 0.5, 1};
    struct Case {
        const char *name;
        // Both ways of creating a layout share one signature so that the loop can treat them
        // alike; the plain one ignores its argument.
        t_jtextlayout *(*make)(const t_jrgba *);
    };
    const Case cases[] = {
        {"plain", [](const t_jrgba *) { return jtextlayout_create(); }},
        {"with a background, ignored",
         [](const t_jrgba *bg) { return jtextlayout_withbgcolor(nullptr, bg); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jtextlayout *layout = c.make(&grey);
        ASSERT_NE(nullptr, layout);
        EXPECT_EQ(0.0, layout->colour.red);
        EXPECT_EQ(1.0, layout->colour.alpha);
        const double green[4] = {0, 1, 0, 1};
        jtextlayout_settextcolor(layout, green);
        jtextlayout_set(layout, "again", font.f, 0, 0, 100, 20, 9, 0);
        jtextlayout_settext(layout, "and again", font.f);
        EXPECT_EQ(1.0, layout->colour.green);
        EXPECT_EQ(0.0, layout->colour.red);
        // This layout is held by a raw pointer, so each row has to destroy it itself.
        jtextlayout_destroy(layout);
    }
}

}  // namespace jtextlayout_test
}  // namespace
