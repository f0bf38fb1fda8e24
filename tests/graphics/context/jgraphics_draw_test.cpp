// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting through a context, read back from image surfaces: stroke widths and dashes under a
   scale, caps and joins out of range, fills that keep or empty the path, the fill rule seen by
   jgraphics_in_fill, clips and their save and restore, the fast calls (rounding, thickness, the
   source colour rather than the pattern), the hatching's refusals, and the geometry helpers. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "tests/graphics/surfaces/surface_canvas.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_draw_test {

// Adds ways of reading the result to the shared canvas, which supplies the surface and the context
// g. The tests compare the drawn pixels as text, so a failure prints the picture itself.
struct Canvas : surface_canvas::SurfaceCanvas {
    using SurfaceCanvas::SurfaceCanvas;
    double alpha(int x, int y) const { return pixel(x, y)[3]; }
    // Starts at -1 so that a read that wrote nothing cannot look like a transparent or black
    // pixel.
    std::vector<double> pixel(int x, int y) const
    {
        std::vector<double> rgba(4, -1.0);
        jgraphics_image_surface_get_pixel(surface, x, y, rgba.data());
        return rgba;
    }
    // Antialiased pixels count as painted when more than half covered. Drawing at an alpha of 0.5
    // comes out at 127 / 255, just below the limit, so tests of half opacity have to use alpha
    // instead.
    bool painted(int x, int y) const { return alpha(x, y) > 0.5; }
    int painted_in_column(int x) const
    {
        int n = 0;
        for (int y = 0; y < jgraphics_image_surface_get_height(surface); ++y) n += painted(x, y);
        return n;
    }
    std::string row(int y) const
    {
        std::string text;
        for (int x = 0; x < jgraphics_image_surface_get_width(surface); ++x)
            text += painted(x, y) ? '#' : '.';
        return text;
    }
    // Rows run from the top down and each ends with a newline, the last one too. A picture built
    // by hand for comparison must do the same.
    std::string picture() const
    {
        std::string text;
        for (int y = 0; y < jgraphics_image_surface_get_height(surface); ++y) text += row(y) + "\n";
        return text;
    }
};

TEST(JgraphicsDraw, StrokesScaleWithTheUserTransform)
{
    const double dashes[] = {2, 2};
    struct Case {
        const char *name;
        bool dashed;
        double offset;
    };
    for (const Case &c : {Case{"solid", false, 0}, Case{"dashed", true, 0},
                          Case{"dashed, offset 3", true, 3}}) {
        SCOPED_TRACE(c.name);
        Canvas canvas(60, 30);
        jgraphics_scale(canvas.g, 2, 2);
        jgraphics_set_line_width(canvas.g, 1);
        if (c.dashed) jgraphics_set_dash(canvas.g, dashes, 2, c.offset);
        // Under the scale the line runs from device (4, 20) to (52, 20), so it fills pixels 4 to
        // 51 in x. Its width of 1 becomes 2, from 19 to 21 in y. Dashed, it paints 4 to 7, 12 to
        // 15 and so on up to 44 to 47; the last four pixels fall in a gap.
        jgraphics_move_to(canvas.g, 2, 10);
        jgraphics_line_to(canvas.g, 26, 10);
        jgraphics_stroke(canvas.g);
        // Column 5 lies inside the first dash, so the same check holds for the solid and the
        // dashed lines.
        EXPECT_EQ(2, canvas.painted_in_column(5));  // 2 device pixels wide: rows 19 and 20
        EXPECT_TRUE(canvas.painted(5, 19));
        EXPECT_TRUE(canvas.painted(5, 20));
        // Dashes 2 user units long are 4 pixels long, from the start whatever the offset.
        EXPECT_EQ(c.dashed ? "....####....####....####....####....####....####......."
                           : "....################################################.......",
                  canvas.row(19).substr(0, 55 + (c.dashed ? 0 : 4)));
    }
}

TEST(JgraphicsDraw, CapsAndJoinsOutOfRangeStrokeAsSquareAndBevel)
{
    // Draws one corner with two open ends, so that both the cap and the join show. Comparing whole
    // pictures tells whether two settings draw alike without fixing what either looks like.
    auto draw = [](int32_t cap, int32_t join) {
        Canvas canvas(40, 40);
        jgraphics_set_line_width(canvas.g, 6);
        jgraphics_set_line_cap(canvas.g, cap);
        jgraphics_set_line_join(canvas.g, join);
        jgraphics_move_to(canvas.g, 8, 30);
        jgraphics_line_to(canvas.g, 20, 8);
        jgraphics_line_to(canvas.g, 32, 30);
        jgraphics_stroke(canvas.g);
        return canvas.picture();
    };
    // Values above and below the known range are tried for the cap, and two above it for the join.
    // The setters store such numbers as given, so it is the stroke that has to map them to 2.
    EXPECT_EQ(draw(2, 2), draw(7, 9));
    EXPECT_EQ(draw(2, 2), draw(-1, 3));
    EXPECT_NE(draw(0, 0), draw(2, 2));  // the cases differ at all
}

TEST(JgraphicsDraw, FillsKeepOrEmptyThePath)
{
    struct Case {
        const char *name;
        void (*fill)(t_jgraphics *);
        bool kept;
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers and gives
    // calls with and without an alpha argument one signature.
    const Case cases[] = {
        {"fill", [](t_jgraphics *g) { jgraphics_fill(g); }, false},
        {"fill with alpha", [](t_jgraphics *g) { jgraphics_fill_with_alpha(g, 0.5); }, false},
        {"fill preserve", [](t_jgraphics *g) { jgraphics_fill_preserve(g); }, true},
        {"fill preserve with alpha",
         [](t_jgraphics *g) { jgraphics_fill_preserve_with_alpha(g, 0.5); }, true},
        {"stroke", [](t_jgraphics *g) { jgraphics_stroke(g); }, false},
        {"stroke with alpha", [](t_jgraphics *g) { jgraphics_stroke_with_alpha(g, 0.5); }, false},
        {"stroke preserve", [](t_jgraphics *g) { jgraphics_stroke_preserve(g); }, true},
        {"stroke preserve with alpha",
         [](t_jgraphics *g) { jgraphics_stroke_preserve_with_alpha(g, 0.5); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 10);
        jgraphics_rectangle(canvas.g, 2, 2, 6, 6);
        c.fill(canvas.g);
        // The limit is low because of the strokes. A line of width 1 centred on the rectangle's
        // edge covers about three quarters of pixel (2, 2), and at alpha 0.5 that leaves roughly
        // 0.37, which painted() would reject.
        EXPECT_TRUE(canvas.alpha(2, 2) > 0.2);
        double x = 0, y = 0, right = 0, bottom = 0;
        jgraphics_fill_extents(canvas.g, &x, &y, &right, &bottom);
        // A path that is still there reports its left edge, 2. An emptied one must report
        // something else, whatever that is.
        EXPECT_EQ(c.kept, x == 2.0) << x;
    }
    Canvas half(4, 4);
    jgraphics_rectangle(half.g, 0, 0, 4, 4);
    jgraphics_fill_with_alpha(half.g, 0.5);
    // Half of 255 is 127.5. Rounding would give 128 / 255, about 0.004 away, which the tight
    // tolerance tells apart from the truncated 127.
    EXPECT_NEAR(127 / 255.0, half.alpha(1, 1), 1e-9);  // opacity truncated to a byte
}

TEST(JgraphicsDraw, TheFillRuleReachesThePathWithTheNextFill)
{
    Canvas canvas(20, 20);
    jgraphics_rectangle(canvas.g, 0, 0, 20, 20);
    jgraphics_rectangle(canvas.g, 5, 5, 10, 10);  // same direction: inside twice
    // Setting the rule changes the state but not the path. The path takes the rule over when it is
    // next filled, and jgraphics_in_fill asks the path. At (10, 10) the two rectangles wind twice:
    // inside by non-zero winding, outside by the even-odd rule.
    jgraphics_set_fill_rule(canvas.g, 1);
    EXPECT_EQ(1, jgraphics_in_fill(canvas.g, 10, 10));  // still non-zero winding
    // The preserving fill is needed here: a plain fill would empty the path and leave the hit
    // tests below nothing to look at.
    jgraphics_fill_preserve(canvas.g);
    EXPECT_EQ(0, jgraphics_in_fill(canvas.g, 10, 10));
    EXPECT_EQ(1, jgraphics_in_fill(canvas.g, 2, 2));
    EXPECT_FALSE(canvas.painted(10, 10));
    EXPECT_TRUE(canvas.painted(2, 2));
}

TEST(JgraphicsDraw, ClipsNarrowToWholePixelsAndRestore)
{
    Canvas canvas(12, 12);
    jgraphics_save(canvas.g);
    // The edges 2.7 and 7.7 are cut down to 2 and 7, which gives five pixels; rounding would have
    // given 3 to 7. The result is non-zero while some of the clip is left.
    EXPECT_NE(0, jgraphics_clip(canvas.g, 2.7, 2.7, 5, 5));  // pixels 2 to 6
    jgraphics_paint(canvas.g);
    EXPECT_EQ("..#####.....", canvas.row(4));
    EXPECT_FALSE(canvas.painted(4, 1));
    // This clip is intersected with the one before it, and pixels 9 and 10 share nothing with 2 to
    // 6. An empty clip must stay distinct from having no clip, or the red fill below would cover
    // the canvas.
    EXPECT_EQ(0, jgraphics_clip(canvas.g, 9, 9, 2, 2));  // nothing left
    jgraphics_set_source_rgba(canvas.g, 1, 0, 0, 1);
    jgraphics_rectangle(canvas.g, 0, 0, 12, 12);
    jgraphics_fill(canvas.g);  // under an empty clip: nothing
    EXPECT_EQ(0.0, canvas.pixel(4, 4)[0]);
    // Both clips were made after the save, so one restore undoes them together. Row 1 lay outside
    // the first clip and can be painted again.
    jgraphics_restore(canvas.g);
    jgraphics_paint(canvas.g);
    EXPECT_EQ("############", canvas.row(1));
    Canvas half(4, 4);
    jgraphics_paint_with_alpha(half.g, 0.5);
    EXPECT_NEAR(127 / 255.0, half.alpha(3, 3), 1e-9);
}

// A mirroring transform gives the clip's corners in the other order: the clip still holds
// the rectangle, mirrored.
TEST(JgraphicsDraw, ClipsFollowAMirroringTransform)
{
    struct Case {
        const char *name;
        double tx, ty, sx, sy;
        int row;
        const char *want;
    };
    // With x mirrored, user x lands at 12 - x, so the span 2 to 6 becomes device 10 to 6, which is
    // pixels 6 to 9. Row 3 lies in the clip when y is not mirrored, row 7 when it is.
    const Case cases[] = {
        {"left to right", 12, 0, -1, 1, 3, "......####.."},
        {"upside down", 0, 12, 1, -1, 7, "..####......"},
        {"both", 12, 12, -1, -1, 7, "......####.."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(12, 12);
        // The translation has to come first. Scaling by -1 before it would turn the shift round as
        // well and put the rectangle off the surface.
        jgraphics_translate(canvas.g, c.tx, c.ty);
        jgraphics_scale(canvas.g, c.sx, c.sy);
        EXPECT_NE(0, jgraphics_clip(canvas.g, 2, 2, 4, 4));  // device pixels 6 to 9 mirrored
        jgraphics_paint(canvas.g);
        EXPECT_EQ(c.want, canvas.row(c.row));
        // The other of the two rows must be blank, which shows that the clip also moved
        // vertically, or stayed put, as it should.
        EXPECT_EQ("............", canvas.row(c.row == 3 ? 7 : 3));
    }
}

// A rounded rectangle of negative width or height spans the other way, as a plain one does.
TEST(JgraphicsDraw, RoundedRectanglesOfNegativeSizeSpanTheOtherWay)
{
    auto picture = [](double x, double y, double w, double h) {
        Canvas canvas(30, 20);
        jgraphics_rectangle_rounded(canvas.g, x, y, w, h, 6, 6);
        jgraphics_fill(canvas.g);
        return canvas.picture();
    };
    // The four calls describe one rectangle, from (4, 3) to (24, 15), starting from each of its
    // corners: 24 - 20 is 4 and 15 - 12 is 3. The check for a painted pixel keeps four blank
    // pictures from passing as equal.
    const std::string want = picture(4, 3, 20, 12);
    EXPECT_NE(std::string::npos, want.find('#'));
    EXPECT_EQ(want, picture(24, 3, -20, 12));
    EXPECT_EQ(want, picture(4, 15, 20, -12));
    EXPECT_EQ(want, picture(24, 15, -20, -12));
}

TEST(JgraphicsDraw, FastCallsRoundAndUseTheSourceColour)
{
    struct Case {
        const char *name;
        void (*draw)(t_jgraphics *);
        int row;
        std::string want;
    };
    // An x of 1.5 starts at pixel 2 and 1.49 at pixel 1, both three pixels wide. A width of 0
    // draws nothing and is not widened to a pixel.
    const Case cases[] = {
        {"width 0", [](t_jgraphics *g) { jgraphics_rectangle_fill_fast(g, 1, 1, 0, 5); }, 2,
         ".........."},
        {"halves round up", [](t_jgraphics *g) { jgraphics_rectangle_fill_fast(g, 1.5, 1, 3, 5); },
         2, "..###....."},
        {"just under a half rounds down",
         [](t_jgraphics *g) { jgraphics_rectangle_fill_fast(g, 1.49, 1, 3, 5); }, 2,
         ".###......"},
        {"outline 1.3 wide under scale 2 is 3 pixels",
         [](t_jgraphics *g) {
             // The thickness is scaled before it is rounded: 1.3 times 2 is 2.6, so 3 pixels.
             // Rounding first would give 1 and then 2. Row 5 crosses the two sides of the 10 pixel
             // outline, with 4 clear pixels between them.
             jgraphics_scale(g, 2, 2);
             jgraphics_rectangle_draw_fast(g, 0, 0, 5, 5, 1.3);
         },
         5, "###....###"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 10);
        c.draw(canvas.g);
        EXPECT_EQ(c.want, canvas.row(c.row));
    }
    // A line between two points is not rounded: on a pixel border it half covers two rows.
    Canvas line(10, 10);
    // A line of width 1 along y = 5 covers 4.5 to 5.5, half of row 4 and half of row 5.
    jgraphics_line_draw_fast(line.g, 0, 5, 10, 5, 1);
    EXPECT_NEAR(0.5, line.alpha(5, 4), 0.1);
    EXPECT_NEAR(0.5, line.alpha(5, 5), 0.1);
    // The fast calls draw with the source colour even when the pattern says otherwise.
    Canvas colours(10, 10);
    jgraphics_set_source_rgba(colours.g, 1, 0, 0, 1);
    t_jpattern *blue = jgraphics_pattern_create_rgba(0, 0, 1, 1);
    // The state's own pattern is released before the pointer is replaced, and the reference that
    // came with blue passes to the state, so blue is not destroyed here. The state is now red by
    // colour and blue by pattern, which shows which of the two each call reads.
    jgraphics_pattern_destroy(colours.g->state->source_pattern);
    colours.g->state->source_pattern = blue;
    jgraphics_rectangle_fill_fast(colours.g, 0, 0, 5, 10);
    jgraphics_rectangle(colours.g, 5, 0, 5, 10);
    jgraphics_fill(colours.g);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), colours.pixel(2, 2));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), colours.pixel(7, 2));
}

TEST(JgraphicsDraw, HatchingRefusesSizesItCouldNotFinish)
{
    struct Case {
        double spacing, width, height;
    };
    // A spacing of zero or less would never step across the area, and an area without width or
    // height has nothing to hatch. A refused call must also leave the caller's line width of 3
    // alone.
    for (const Case &c : {Case{0, 10, 10}, Case{-2, 10, 10}, Case{2, 0, 10}, Case{2, 10, 0},
                          Case{2, -5, 10}}) {
        SCOPED_TRACE(std::to_string(c.spacing) + " " + std::to_string(c.width) + " " +
                     std::to_string(c.height));
        Canvas canvas(12, 12);
        jgraphics_set_line_width(canvas.g, 3);
        jgraphics_diagonal_line_fill(canvas.g, c.spacing, 0, 0, c.width, c.height);
        std::string blank;
        for (int y = 0; y < 12; ++y) blank += "............\n";
        EXPECT_EQ(blank, canvas.picture());
        EXPECT_EQ(3.0, jgraphics_get_line_width(canvas.g));
    }
}

TEST(JgraphicsDraw, Geometry)
{
    const t_rect r{10, 10, 20, 20};
    struct PointCase {
        t_pt pt;
        int32_t want;
    };
    // The rectangle runs from 10 to 30. Its left and top edges belong to it, its right and bottom
    // edges do not, so rectangles side by side never both claim a point.
    for (const PointCase &c : {PointCase{{10, 10}, 1}, PointCase{{29.9, 29.9}, 1},
                               PointCase{{30, 15}, 0}, PointCase{{15, 30}, 0},
                               PointCase{{9.9, 15}, 0}}) {
        SCOPED_TRACE(std::to_string(c.pt.x) + " " + std::to_string(c.pt.y));
        EXPECT_EQ(c.want, jgraphics_ptinrect(c.pt, r));
    }
    struct RectCase {
        t_rect other;
        int32_t contains, intersects;
    };
    // These two answer -1 for yes, where jgraphics_ptinrect answers 1, so callers should test for
    // non-zero. The rectangle at 25 overlaps r but runs past 30, so it is not contained; the one
    // at 30 merely touches the edge and does not intersect.
    for (const RectCase &c : {RectCase{{10, 10, 20, 20}, -1, -1}, RectCase{{12, 12, 5, 5}, -1, -1},
                              RectCase{{25, 25, 10, 10}, 0, -1},
                              RectCase{{30, 10, 5, 5}, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.other.x));
        EXPECT_EQ(c.contains, jgraphics_rectcontainsrect(r, c.other));
        EXPECT_EQ(c.intersects, jgraphics_rectintersectsrect(r, c.other));
    }
    EXPECT_EQ(0, jgraphics_rectintersectsrect({10, 10, 0, 20}, r));  // no width of its own
    struct RoundCase {
        double value;
        int32_t want;
    };
    // Halves go up towards positive infinity, not away from zero: -2.5 gives -2 and -0.5 gives 0,
    // where std::lround would give -3 and -1.
    for (const RoundCase &c : {RoundCase{2.5, 3}, RoundCase{-2.5, -2}, RoundCase{2.4999, 2},
                               RoundCase{3.5, 4}, RoundCase{-0.5, 0}}) {
        EXPECT_EQ(c.want, jgraphics_round(c.value)) << c.value;
    }
    const t_rect rounded{0, 0, 20, 20};
    EXPECT_EQ(1, jgraphics_ptinroundedrect({10, 0.5}, rounded, 6, 6));  // in the band
    EXPECT_EQ(0, jgraphics_ptinroundedrect({0.2, 0.2}, rounded, 6, 6));  // cut off the corner
    // The right edge is left out, as in the plain rectangle test, even at mid-height where no
    // corner is involved.
    EXPECT_EQ(0, jgraphics_ptinroundedrect({20, 10}, rounded, 6, 6));
}

}  // namespace jgraphics_draw_test
}  // namespace
