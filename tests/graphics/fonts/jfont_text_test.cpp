// SPDX-License-Identifier: GPL-3.0-or-later
/* Text at a context's current point, text as outlines, wrapped measurement and shortening with
   an ellipsis. Where the pen ends is read from the context's path; what is drawn, from image
   surfaces. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/context/jgraphics_internal.h"
#include "support/font_caches.h"
#include "tests/graphics/surfaces/surface_canvas.h"
#include "zol_jfont.h"

namespace {
namespace jfont_text_test {

// Owns one font for a scope: the destructor destroys what the constructor created, even when a
// failed ASSERT leaves the test early. Keep it uncopied, since two copies would destroy the same
// pointer.
struct Font {
    explicit Font(double size = 16) : f(jfont_create("DejaVu Sans", 0, 0, size)) {}
    ~Font() { jfont_destroy(f); }
    double width(const char *text) const
    {
        // Starts at 0, so a call that writes nothing reads as no width. The null height asks for
        // the width alone.
        double w = 0;
        jfont_text_measure(f, text, &w, nullptr);
        return w;
    }
    t_jfont *f;
};

// Uses the same face and size as Font's defaults, so a width measured there can be compared with
// pen positions here. The opaque red source gives whatever is drawn an alpha above 0, which is
// what painted() looks for.
struct Canvas : surface_canvas::SurfaceCanvas {
    Canvas() : SurfaceCanvas(200, 60)
    {
        jgraphics_select_font_face(g, "DejaVu Sans", 0, 0);
        jgraphics_set_font_size(g, 16);
        jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    }
    // The path holds canvas pixels, not user coordinates: a move to (10, 30) under a translation
    // by (5, 3) reads back as (15, 33).
    juce::Point<float> pen() const { return g->path.getCurrentPosition(); }
    // Painted pixels' bounds, or an empty rectangle.
    juce::Rectangle<int> painted() const
    {
        // Any alpha above 0 counts, so faint antialiased edges widen the bounds; checks against
        // them need some slack. The loop limits must match the size given to the constructor.
        juce::Rectangle<int> found;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (surface->image.getPixelAt(x, y).getAlpha() > 0)
                    found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : found.getUnion({x, y, 1, 1});
        return found;
    }
};

// Gives the expected pen advance, measured through a text layout rather than through a context.
// The count of -1 runs to the last glyph, and the 1 after it keeps trailing blanks in the width.
double glyph_width(const char *text)
{
    Font font;
    t_jtextlayout *layout = jtextlayout_create();
    jtextlayout_settext(layout, text, font.f);
    double w = 0;
    jtextlayout_measuretext(layout, 0, -1, 1, &w, nullptr, nullptr);
    jtextlayout_destroy(layout);
    return w;
}

// Each row leaves the current point somewhere, then the text must start there and move the pen
// right by its width on the same baseline. For the translated row the pen must end at (15 + w,
// 33).
TEST(JfontText, ShowTextStartsAtTheCurrentPointAndMovesIt)
{
    struct Case {
        const char *name;
        void (*path)(t_jgraphics *);
        float x, y;  // where the text starts, in the canvas's pixels
    };
    const Case cases[] = {
        {"an empty path: user (0, 0)",
         [](t_jgraphics *g) { jgraphics_translate(g, 20, 40); }, 20, 40},
        {"after a move", [](t_jgraphics *g) { jgraphics_move_to(g, 30, 35); }, 30, 35},
        {"after a close: the sub-path's start",
         [](t_jgraphics *g) {
             // Closing puts the current point back at (12, 30), where the sub-path began, and not
             // at the last corner, (150, 50).
             jgraphics_move_to(g, 12, 30);
             jgraphics_line_to(g, 150, 30);
             jgraphics_line_to(g, 150, 50);
             jgraphics_close_path(g);
         },
         12, 30},
        {"translated after a move",
         [](t_jgraphics *g) {
             // The move passes through the translation, so (10, 30) becomes (15, 33) in pixels.
             jgraphics_translate(g, 5, 3);
             jgraphics_move_to(g, 10, 30);
         },
         15, 33},
    };
    const double w = glyph_width("Hi");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        c.path(canvas.g);
        jgraphics_show_text(canvas.g, "Hi");
        EXPECT_NEAR(c.x + w, canvas.pen().x, 1e-3);
        EXPECT_NEAR(c.y, canvas.pen().y, 1e-3);
        juce::Rectangle<int> ink = canvas.painted();
        // Stops the row here, because the edges of an empty rectangle would say nothing about
        // where the text was drawn.
        ASSERT_FALSE(ink.isEmpty());
        // Ink need not start exactly at the pen: the first glyph's side bearing and antialiasing
        // shift it a little, hence three pixels of slack.
        EXPECT_NEAR(c.x, ink.getX(), 3);
        EXPECT_NEAR(c.y, ink.getBottom(), 1.5);  // no descenders: the ink ends at the baseline
        EXPECT_LT(ink.getRight(), c.x + w + 2);
    }
}

// No move separates the two calls on the second canvas, so "cd" starts wherever "ab" left the pen.
// An advance that was too short or too long would show both in the final pen position and in the
// pixels.
TEST(JfontText, TwoShowTextCallsAbut)
{
    Canvas once, twice;
    jgraphics_move_to(once.g, 10, 30);
    jgraphics_show_text(once.g, "abcd");
    jgraphics_move_to(twice.g, 10, 30);
    jgraphics_show_text(twice.g, "ab");
    jgraphics_show_text(twice.g, "cd");
    EXPECT_NEAR(once.pen().x, twice.pen().x, 0.05);
    // A pixel counts only when its alphas differ by more than 40 of 255, which forgives small
    // antialiasing differences. Up to three such pixels pass; a fourth fails.
    int differ = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (std::abs(once.surface->image.getPixelAt(x, y).getAlpha() -
                         twice.surface->image.getPixelAt(x, y).getAlpha()) > 40)
                ++differ;
    EXPECT_LT(differ, 4);
}

// Blanks leave no ink, so only the pen can show them. Both canvases start from an empty path, and
// the longer text must carry the pen more than 3 units further. The bytes C2 A0 are a no-break
// space, which must advance like an ordinary one.
TEST(JfontText, TrailingBlanksAdvanceThePen)
{
    struct Case {
        const char *text;
        const char *shorter;
    };
    for (const Case &c : {Case{"a   ", "a"}, Case{"  ", ""}, Case{"x\xC2\xA0", "x"}}) {
        SCOPED_TRACE(c.text);
        Canvas longer, bare;
        jgraphics_show_text(longer.g, c.text);
        jgraphics_show_text(bare.g, c.shorter);
        EXPECT_GT(longer.pen().x, bare.pen().x + 3);
    }
    Canvas none;
    jgraphics_show_text(none.g, nullptr);
    EXPECT_EQ(0.0f, none.pen().x);
}

// Showing text may only append to the path. The path's string form lists its elements in order, so
// finding the old string at the start of the new one shows that the rectangle is still there
// unchanged.
TEST(JfontText, TheRestOfThePathStays)
{
    Canvas canvas;
    jgraphics_rectangle(canvas.g, 100, 5, 20, 20);
    const juce::String before = canvas.g->path.toString();
    jgraphics_show_text(canvas.g, "Keep");
    const juce::String after = canvas.g->path.toString();
    EXPECT_TRUE(after.startsWith(before)) << after;
    // The first addition must be a move, written "m", so the new pen position opens its own
    // sub-path instead of drawing a line from the rectangle.
    EXPECT_TRUE(after.fromFirstOccurrenceOf(before, false, false).trim().startsWith("m"));
    // (110, 15) is the middle of the rectangle, which spans 100 to 120 across and 5 to 25 down.
    EXPECT_EQ(0, canvas.surface->image.getPixelAt(110, 15).getAlpha());  // nothing filled
    EXPECT_FALSE(canvas.painted().isEmpty());
}

// The outlines go into the path and the pen advances as it does for shown text, but the image
// stays blank until the fill. The blank check therefore has to come before the fill.
TEST(JfontText, TextPathAddsOutlinesAndDrawsNothing)
{
    Canvas canvas;
    jgraphics_move_to(canvas.g, 10, 40);
    jgraphics_text_path(canvas.g, "Outline");
    EXPECT_TRUE(canvas.painted().isEmpty());
    juce::Rectangle<float> bounds = canvas.g->path.getBounds();
    EXPECT_GT(bounds.getWidth(), 40.0f);
    // The baseline is at 40, so a top edge above 35 shows that the glyphs rise from it.
    EXPECT_LT(bounds.getY(), 35.0f);
    EXPECT_NEAR(10.0 + glyph_width("Outline"), canvas.pen().x, 1e-3);
    jgraphics_fill(canvas.g);
    EXPECT_FALSE(canvas.painted().isEmpty());
}

TEST(JfontText, MeasuringInAFontAndInAContextAgree)
{
    Font font;
    Canvas canvas;
    double fw = 0, fh = 0, cw = 0, ch = 0;
    jfont_text_measure(font.f, "Measure", &fw, &fh);
    jgraphics_text_measure(canvas.g, "Measure", &cw, &ch);
    EXPECT_DOUBLE_EQ(fw, cw);
    EXPECT_DOUBLE_EQ(fh, ch);
    EXPECT_DOUBLE_EQ(font.f->font.getHeight(), fh);
    // Neither value can be a real measurement, so a -1 left behind means the call did not write
    // that output.
    double w = -1, h = -1;
    EXPECT_EQ(ZOL_ERR_NONE, jfont_text_measure(font.f, nullptr, &w, &h));
    EXPECT_EQ(-1.0, w);  // a null text writes the height only
    EXPECT_DOUBLE_EQ(fh, h);
    EXPECT_EQ(1, jgraphics_system_canantialiastexttotransparentbg());
}

// Lines break at the given width and at newlines. One and a half words of width hold one word,
// giving two lines; three words of width hold both and the blank, giving one. The newline row
// gives three lines although 500 is ample, and a zero width or an empty text gives none.
TEST(JfontText, WrappedMeasurementCountsLines)
{
    Font font;
    // Row widths derive from the measured word, so they do not depend on the font's actual
    // metrics.
    const double word = font.width("wrapping");
    struct Case {
        const char *text;
        double width;
        int32_t lines;
    };
    const Case cases[] = {{"wrapping wrapping", word * 1.5, 2},
                          {"wrapping wrapping", word * 3, 1},
                          {"wrapping wrapping", 0, 0},
                          {"one\ntwo\nthree", 500, 3},
                          {"", 100, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width));
        // Starting at -1 makes the zeros expected for empty results prove that the call wrote
        // them.
        double w = -1, h = -1;
        int32_t lines = -1;
        jfont_text_measuretext_wrapped(font.f, c.text, c.width, 1, &w, &h, &lines);
        EXPECT_EQ(c.lines, lines);
        if (c.lines == 0) {
            EXPECT_EQ(0.0, w);
            EXPECT_EQ(0.0, h);
        } else {
            EXPECT_LE(w, c.width + 1);
            EXPECT_NEAR(c.lines * font.f->font.getHeight(), h, 2.0);
        }
    }
    Canvas canvas;
    int32_t lines = 0;
    // The canvas selects the same font, so the same text and width must wrap alike. Width and
    // height are passed as null because only the line count is wanted.
    jgraphics_text_measuretext_wrapped(canvas.g, "wrapping wrapping", word * 1.5, 0, nullptr,
                                       nullptr, &lines);
    EXPECT_EQ(2, lines);
}

// Text is shortened unless it is strictly narrower than the width, so a width equal to the text's
// already cuts it. The ellipsis alone is accepted at exactly its own width; half a unit less
// leaves the whole text in place.
TEST(JfontText, EllipsisShortensOnlyWhatDoesNotFit)
{
    Font font;
    const char *text = "Hello world";
    const double whole = font.width(text), dots = font.width("\xE2\x80\xA6");
    struct Case {
        const char *name;
        double width;
        const char *want;  // null: shortened, as wide as the width at most
    };
    const Case cases[] = {
        {"wider than the text", whole + 0.5, "Hello world"},
        {"exactly as wide", whole, nullptr},
        {"room for five", font.width("Hello") + dots + 0.01, "Hello\xE2\x80\xA6"},
        {"the ellipsis alone", dots, "\xE2\x80\xA6"},
        {"narrower than the ellipsis", dots - 0.5, "Hello world"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The call edits the buffer in place, so each row starts from a new copy of the text.
        char buffer[64];
        std::strcpy(buffer, text);
        jfont_ellipsifytext(font.f, buffer, sizeof buffer, c.width);
        if (c.want) {
            EXPECT_STREQ(c.want, buffer);
            continue;
        }
        const std::string shortened = buffer;
        // The ellipsis takes three bytes in UTF-8. A longer result means some text remains before
        // it, and the subtractions below cannot wrap around.
        ASSERT_GT(shortened.size(), 3u);
        EXPECT_EQ("\xE2\x80\xA6", shortened.substr(shortened.size() - 3));
        // Position 0 means that what precedes the ellipsis is a prefix of the text.
        EXPECT_EQ(0u, std::string(text).find(shortened.substr(0, shortened.size() - 3)));
        EXPECT_LE(font.width(buffer), c.width);
    }
}

// The size counts bytes, including the zero byte. With size 4, "ab", the ellipsis and the zero
// byte would need 2 + 3 + 1 = 6, so the ellipsis is dropped and "ab" stays. With size 6, two
// two-byte characters and the ellipsis would need 8, so again only the characters remain.
TEST(JfontText, EllipsisWritesWholeCharactersWithinTheBuffer)
{
    Font font;
    const double dots = font.width("\xE2\x80\xA6");
    struct Case {
        const char *name;
        const char *text;
        int32_t size;
        double width;
        const char *want;  // then the bytes after the zero byte are untouched
    };
    const Case cases[] = {
        {"two one-byte characters and no room for the ellipsis", "abcdef", 4,
         font.width("ab") + dots + 0.01, "ab"},
        {"two-byte characters cut whole", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6,
         font.width("\xC3\xA9\xC3\xA9") + dots + 0.01, "\xC3\xA9\xC3\xA9"},
        {"a size of 1 holds the zero byte", "abcdef", 1, font.width("ab") + dots + 0.01, ""},
        {"a size of 0 writes nothing", "abcdef", 0, 1, "abcdef"},
        {"a negative size writes nothing", "abcdef", -3, 1, "abcdef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[32];
        std::memset(buffer, 'z', sizeof buffer);
        std::strcpy(buffer, c.text);
        const size_t length = std::strlen(c.text);
        jfont_ellipsifytext(font.f, buffer, c.size, c.width);
        EXPECT_STREQ(c.want, buffer);
        // Starts just past the new zero byte. In the first row that byte is at index 2, so indices
        // 3 to 5 must still hold "def". Where the text is unchanged the loop does not run.
        for (size_t i = std::strlen(c.want) + 1; i < length; ++i)
            EXPECT_EQ(c.text[i], buffer[i]) << i;
    }
    // A null text must be tolerated, and a null font must leave the buffer as it was.
    jfont_ellipsifytext(font.f, nullptr, 10, 5);
    char kept[] = "kept";
    jfont_ellipsifytext(nullptr, kept, 5, 1);
    EXPECT_STREQ("kept", kept);
}

}  // namespace jfont_text_test
}  // namespace
