// SPDX-License-Identifier: GPL-3.0-or-later
/* Drawing with the older calls, read back from an image surface: erasing and the source it
   leaves, lines with their offset, width and caps, arcs clockwise from twelve o'clock and pie
   wedges, frames inset by half the pen, which calls leave the context's path empty, the line
   width each outline uses, and which colour calls set the source. */
#include <gtest/gtest.h>

#include <functional>

#include "tests/graphics/qd/qd_canvas.h"

namespace {
namespace qd_drawing_test {

using namespace qd_canvas;

using QdDrawing = QdCanvas;

// Tests compare these with whole pixels exactly, alpha included, so black (alpha 255) is distinct
// from a pixel nothing was drawn on, which reads as clear.
constexpr Pixel black = {0, 0, 0, 255}, red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
constexpr Pixel white = {255, 255, 255, 255}, clear = {0, 0, 0, 0};

// Besides recording the fore colour, this call changes the context's source, so a test that wants
// another source must set it after calling this.
void fore(t_qd *x, double r, double g, double b)
{
    t_jrgba c = {r, g, b, 1.0};
    qd_SetForeJColor(x, &c);
}

// Sets an opaque back colour and leaves the context's source as it was, which lets a test call it
// after fore() without losing the fore colour as source.
void back(t_qd *x, double r, double g, double b)
{
    t_jrgba c = {r, g, b, 1.0};
    qd_SetBackJColor(x, &c);
}

// The erased square has to be blue, the back colour, while a plain fill made straight afterwards
// has to be red. Since that fill goes to the context and names no colour, it shows which source
// the erase left behind. The three cases differ in the source set before the erase and all have to
// end the same way.
TEST_F(QdDrawing, EraseRectLeavesTheSourceAtTheForeColour)
{
    struct Case {
        const char *name;
        std::function<void(t_jgraphics *)> source_before;
    };
    const Case cases[] = {
        {"the fore colour already", [](t_jgraphics *) {}},
        {"another colour", [](t_jgraphics *c) { jgraphics_set_source_rgba(c, 0, 1, 0, 1); }},
        {"the back colour", [](t_jgraphics *c) { jgraphics_set_source_rgba(c, 0, 0, 1, 1); }},
    };
    int left = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fore(x, 1, 0, 0);
        back(x, 0, 0, 1);
        // Runs after fore() because fore() sets the source itself and would overwrite what the
        // case chose.
        c.source_before(g);
        Rect r = edges(static_cast<int16_t>(left), 0, static_cast<int16_t>(left + 8), 8);
        qd_EraseRect(x, &r);
        EXPECT_EQ(blue, pixel(left + 4, 4));
        jgraphics_rectangle_fill_fast(g, left, 10, 8, 8);
        EXPECT_EQ(red, pixel(left + 4, 14));
        // Squares are 8 wide with a gap of 4, so the cases sit at x 0, 12 and 24 on the one shared
        // surface and none reads another's pixels.
        left += 12;
    }
}

TEST_F(QdDrawing, LinesAreOffsetByHalfThePenWithSquareOrRoundCaps)
{
    // Pen 2 from (0, 0): the line runs from (1, 1), so the pixel behind its start is covered
    // whole by a square cap and in part by a round one.
    struct Case {
        const char *name;
        double to_h, to_v;
        int32_t cap;
        bool start_whole;
        // For the level case the stroke from (1, 1) to (11, 1) ends at x 12 with its cap, so pixel
        // 11 is covered; starting from (0, 0) it would end at x 11 and leave that pixel clear.
        int on_x, on_y;      // on the line only because of the offset
        int past_x, past_y;  // just past its far end
    };
    const Case cases[] = {
        {"level: square caps", 10, 0, 2, true, 11, 1, 12, 1},
        {"slanted: round caps", 10, 10, 1, false, 11, 10, 12, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jsurface *fresh = jgraphics_image_surface_create(0, 48, 48);
        t_jgraphics *context = jgraphics_create(fresh);
        // Cap 0 and width 9 differ from everything expected below, so the later checks can pass
        // only if the calls on the record changed them.
        jgraphics_set_line_cap(context, 0);
        jgraphics_set_line_width(context, 9);
        t_qd *r = qd_new(context);
        qd_PenSize(r, 2, 2);
        qd_MoveTo(r, 0, 0);
        qd_LineTo(r, c.to_h, c.to_v);
        double h = -1, v = -1;
        qd_GetPenLoc(r, &h, &v);
        // The pen keeps the caller's coordinates without the offset: after the level line it reads
        // (10, 0), although the stroke was centred on a line ending at (11, 1).
        EXPECT_EQ(c.to_h, h);
        EXPECT_EQ(c.to_v, v);
        EXPECT_EQ(2.0, jgraphics_get_line_width(context));  // both stay set
        EXPECT_EQ(c.cap, jgraphics_get_line_cap(context));
        double rgba[4];
        jgraphics_image_surface_get_pixel(fresh, 0, 0, rgba);
        if (c.start_whole) {
            EXPECT_GT(rgba[3], 0.99);
        } else {
            // A round cap of radius 1 about (1, 1) covers a quarter disc of pixel (0, 0), about
            // 0.79 of it, hence the range instead of an exact value.
            EXPECT_GT(rgba[3], 0.4);
            EXPECT_LT(rgba[3], 0.95);
        }
        jgraphics_image_surface_get_pixel(fresh, c.on_x, c.on_y, rgba);
        EXPECT_GT(rgba[3], 0.5);
        jgraphics_image_surface_get_pixel(fresh, c.past_x, c.past_y, rgba);
        EXPECT_EQ(0.0, rgba[3]);
        // Released in the reverse order of creation, as the record draws through the context and
        // the context through the surface.
        freeobject(reinterpret_cast<t_object *>(r));
        jgraphics_destroy(context);
        jgraphics_surface_destroy(fresh);
    }
    // The level line covers x 0..12 and y 0..2, and leaves the path empty.
    qd_PenSize(x, 2, 2);
    qd_MoveTo(x, 0, 0);
    qd_LineTo(x, 10, 0);
    EXPECT_TRUE(painted(11, 1));
    EXPECT_FALSE(painted(12, 1)) << row(1);
    EXPECT_FALSE(painted(5, 2)) << row(2);
    EXPECT_EQ(0, path_elements());
}

// MoveTo takes a position, while Move and Line take distances from the pen: (4, 20) moved by (2,
// 1) gives (6, 21), and a line of (10, 0) ends at (16, 21).
TEST_F(QdDrawing, MoveAndLineGoFromThePen)
{
    qd_MoveTo(x, 4, 20);
    qd_Move(x, 2, 1);
    qd_Line(x, 10, 0);  // from (6, 21) to (16, 21)
    double h, v;
    qd_GetPenLoc(x, &h, &v);
    EXPECT_EQ(16.0, h);
    EXPECT_EQ(21.0, v);
    EXPECT_TRUE(painted(10, 21)) << row(21);
    EXPECT_FALSE(painted(10, 20)) << row(20);
    // Pixel 4 lies before the line's start at x 6; it stays clear because moving the pen draws
    // nothing.
    EXPECT_FALSE(painted(4, 21)) << row(21);
    // Both ends are passed in, so the segment neither starts from the pen nor moves it; the
    // position read next is still that of the earlier line.
    qd_LineSegment(x, 30, 30, 30, 40);  // the pen stays
    qd_GetPenLoc(x, &h, &v);
    EXPECT_EQ(16.0, h);
    EXPECT_TRUE(painted(30, 35));
}

TEST_F(QdDrawing, ArcsRunClockwiseFromTwelveOClock)
{
    struct Place {
        const char *name;
        int px, py;
        // Expected results for the frame and for the filled wedge. They differ only at (28, 12),
        // about 11 pixels from the centre: the wedge covers it, but the frame's stroke runs near
        // the rim at radius 20.
        bool framed, painted;
    };
    // A circle of 40 at the origin: centre (20, 20).
    const Place places[] = {
        {"twelve o'clock", 20, 1, true, true},
        {"half past one", 33, 7, true, true},
        {"three o'clock", 38, 19, true, true},
        {"inside the wedge", 28, 12, false, true},
        {"nine o'clock", 1, 20, false, false},
        {"six o'clock", 20, 38, false, false},
        {"half past ten", 7, 7, false, false},
        {"inside, past the wedge", 12, 28, false, false},
    };
    // Both passes draw the quarter given by 0 and 90 and read the same places. The points in the
    // other three quarters have to stay clear in each, which catches a wrong starting angle or
    // direction.
    for (bool paint : {false, true}) {
        SCOPED_TRACE(paint ? "paint" : "frame");
        t_jsurface *fresh = jgraphics_image_surface_create(0, 48, 48);
        t_jgraphics *context = jgraphics_create(fresh);
        t_qd *r = qd_new(context);
        qd_PenSize(r, 2, 2);
        Rect box = edges(0, 0, 40, 40);
        if (paint)
            qd_PaintArc(r, &box, 0, 90);
        else
            qd_FrameArc(r, &box, 0, 90);
        for (const Place &p : places) {
            SCOPED_TRACE(p.name);
            double rgba[4];
            jgraphics_image_surface_get_pixel(fresh, p.px, p.py, rgba);
            EXPECT_EQ(paint ? p.painted : p.framed, rgba[3] > 0.5);
        }
        freeobject(reinterpret_cast<t_object *>(r));
        jgraphics_destroy(context);
        jgraphics_surface_destroy(fresh);
    }
}

// With a pen of 4 the path is moved in by 2, so its sides run at x 4 and 40 and the stroke stays
// within the box. Without the inset the left stroke would cover x 0..4, painting pixel 1 and
// leaving pixel 5 clear.
TEST_F(QdDrawing, RoundFramesAreInsetByHalfThePen)
{
    struct Case {
        const char *name;
        std::function<void(t_qd *, const Rect *)> frame;
    };
    const Case cases[] = {
        {"rounded rectangle", [](t_qd *r, const Rect *b) { qd_FrameRoundRect(r, b, 8, 8); }},
        {"oval", [](t_qd *r, const Rect *b) { qd_FrameOval(r, b); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jsurface *fresh = jgraphics_image_surface_create(0, 48, 48);
        t_jgraphics *context = jgraphics_create(fresh);
        t_qd *r = qd_new(context);
        qd_PenSize(r, 4, 4);
        Rect box = edges(2, 2, 42, 42);  // middle row 22: the pen covers x 2..6 and 38..42
        c.frame(r, &box);
        EXPECT_EQ(4.0, jgraphics_get_line_width(context));
        // Each painted pixel is the first or last one under a side of the stroke, and each clear
        // pixel is its neighbour just outside, so a shift of one pixel fails. Row 22 is the middle
        // of the box, where the oval's sides are almost upright.
        const int want_painted[] = {2, 5, 38, 41}, want_clear[] = {1, 6, 37, 42};
        for (int px : want_painted) {
            double rgba[4];
            jgraphics_image_surface_get_pixel(fresh, px, 22, rgba);
            EXPECT_GT(rgba[3], 0.9) << px;
        }
        for (int px : want_clear) {
            double rgba[4];
            jgraphics_image_surface_get_pixel(fresh, px, 22, rgba);
            EXPECT_LT(rgba[3], 0.1) << px;
        }
        freeobject(reinterpret_cast<t_object *>(r));
        jgraphics_destroy(context);
        jgraphics_surface_destroy(fresh);
    }
}

TEST_F(QdDrawing, ShapesEmptyThePathAndRectanglesLeaveIt)
{
    struct Case {
        const char *name;
        std::function<void(t_qd *, const Rect *)> draw;
        bool empties;
    };
    // Given as position and size, unlike the Rect of the other calls, so its case ignores the box
    // and captures this one by reference.
    const t_rect trect = {30, 30, 4, 4};
    const Case cases[] = {
        {"FrameRoundRect", [](t_qd *r, const Rect *b) { qd_FrameRoundRect(r, b, 4, 4); }, true},
        {"PaintRoundRect", [](t_qd *r, const Rect *b) { qd_PaintRoundRect(r, b, 4, 4); }, true},
        {"FrameOval", [](t_qd *r, const Rect *b) { qd_FrameOval(r, b); }, true},
        {"PaintOval", [](t_qd *r, const Rect *b) { qd_PaintOval(r, b); }, true},
        {"FrameArc", [](t_qd *r, const Rect *b) { qd_FrameArc(r, b, 0, 180); }, true},
        {"PaintArc", [](t_qd *r, const Rect *b) { qd_PaintArc(r, b, 0, 180); }, true},
        {"FrameRect", [](t_qd *r, const Rect *b) { qd_FrameRect(r, b); }, false},
        {"PaintRect", [](t_qd *r, const Rect *b) { qd_PaintRect(r, b); }, false},
        {"EraseRect", [](t_qd *r, const Rect *b) { qd_EraseRect(r, b); }, false},
        {"PaintTRect", [&trect](t_qd *r, const Rect *) { qd_PaintTRect(r, &trect); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle cases leave their two elements in the shared context, so the path is
        // cleared first and every case starts from exactly one move and one line.
        jgraphics_new_path(g);
        jgraphics_move_to(g, 1, 40);
        jgraphics_line_to(g, 8, 40);
        ASSERT_EQ(2, path_elements());
        Rect box = edges(10, 10, 20, 20);
        c.draw(x, &box);
        EXPECT_EQ(c.empties ? 0 : 2, path_elements());
    }
}

TEST_F(QdDrawing, OutlinesTakeThePenOrTheContextsLineWidth)
{
    // Pen 2, context 6: an outline at the pen reaches 1 pixel past its path, one at the
    // context's width 3 pixels.
    t_jpath *square = nullptr;
    {
        // Between OpenPoly and ClosePoly the pen calls build a path that the caller then owns.
        // Only three sides are drawn; the pixels read below lie by the left side, from (14, 34)
        // back to (14, 14), so they depend on the shape being closed.
        qd_OpenPoly(x);
        qd_MoveTo(x, 14, 14);
        qd_LineTo(x, 34, 14);
        qd_LineTo(x, 34, 34);
        qd_LineTo(x, 14, 34);
        square = qd_ClosePoly(x);
        ASSERT_NE(nullptr, square);
    }
    struct Case {
        const char *name;
        std::function<void(t_qd *, t_jpath *)> outline;
        bool at_context_width;
    };
    const Case cases[] = {
        {"FramePoly", [](t_qd *r, t_jpath *p) { qd_FramePoly(r, p); }, false},
        {"FrameRgn", [](t_qd *r, t_jpath *p) { qd_FrameRgn(r, p); }, true},
        {"PaintRoundRect",
         [](t_qd *r, t_jpath *) {
             Rect b = edges(13, 13, 35, 35);  // inset by 1 to the path of the square
             qd_PaintRoundRect(r, &b, 2, 2);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jsurface *fresh = jgraphics_image_surface_create(0, 48, 48);
        t_jgraphics *context = jgraphics_create(fresh);
        t_qd *r = qd_new(context);
        qd_PenSize(r, 2, 2);
        // Set after the pen size, so that the two widths differ when the outline is drawn and the
        // result shows which one was used.
        jgraphics_set_line_width(context, 6);
        c.outline(r, square);
        double rgba[4];
        jgraphics_image_surface_get_pixel(fresh, 12, 24, rgba);  // 2 pixels left of the path
        // The left side is at x 14. A width of 2 covers x 13..15 and leaves pixel 12 clear, while
        // a width of 6 covers 11..17 and paints it.
        EXPECT_EQ(c.at_context_width, rgba[3] > 0.5);
        jgraphics_image_surface_get_pixel(fresh, 13, 24, rgba);  // the pixel next to it
        EXPECT_GT(rgba[3], 0.5);
        EXPECT_EQ(c.at_context_width ? 6.0 : 2.0, jgraphics_get_line_width(context));
        freeobject(reinterpret_cast<t_object *>(r));
        jgraphics_destroy(context);
        jgraphics_surface_destroy(fresh);
    }
    // The path is shared by all the cases above, so it is freed only once the loop has ended.
    qd_KillPoly(x, square);
}

TEST_F(QdDrawing, ForeColourCallsSetTheSourceAndBackColourCallsDoNot)
{
    struct Case {
        const char *name;
        std::function<void(t_qd *)> call;
        Pixel want;  // what the source paints afterwards (red before)
    };
    const RGBColor green16 = {0, 65535, 0};
    const t_jrgba blue_j = {0, 0, 1, 1};
    const Case cases[] = {
        {"RGBForeColor", [&](t_qd *r) { qd_RGBForeColor(r, &green16); }, {0, 255, 0, 255}},
        {"SetForeJColor", [&](t_qd *r) { qd_SetForeJColor(r, &blue_j); }, blue},
        {"White", [](t_qd *r) { qd_White(r); }, white},
        {"Black", [](t_qd *r) { qd_Black(r); }, black},
        {"BoxcolorIndexForeColor 6", [](t_qd *r) { qd_BoxcolorIndexForeColor(r, 6); },
         {255, 227, 23, 255}},
        {"RGBBackColor", [&](t_qd *r) { qd_RGBBackColor(r, &green16); }, red},
        {"SetBackJColor", [&](t_qd *r) { qd_SetBackJColor(r, &blue_j); }, red},
    };
    int left = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the source back to red for each case, so that red after a back colour call means
        // the call left the source alone, whatever the case before it did.
        jgraphics_set_source_rgba(g, 1, 0, 0, 1);
        c.call(x);
        jgraphics_rectangle_fill_fast(g, left, 0, 4, 4);
        EXPECT_EQ(c.want, pixel(left + 1, 1));
        // Squares of 4 with a gap of 2: the seventh case starts at x 36 and still fits on the
        // 48-pixel surface.
        left += 6;
    }
}

TEST_F(QdDrawing, PaintCallsFillInTheForeColour)
{
    fore(x, 0, 0, 1);
    Rect oval = edges(0, 0, 20, 20), square = edges(24, 0, 34, 10);
    const t_rect trect = {24, 20, 10, 10};
    qd_PaintOval(x, &oval);
    qd_PaintRect(x, &square);
    qd_PaintTRect(x, &trect);
    EXPECT_EQ(blue, pixel(10, 10));
    // The pixel's nearest corner, (2, 2), is about 11.3 from the oval's centre at (10, 10), beyond
    // its radius of 10, so not even a smoothed edge touches it.
    EXPECT_EQ(clear, pixel(1, 1));  // outside the oval's curve
    EXPECT_EQ(blue, pixel(24, 0));
    // The right edge is exclusive: edges 24 and 34 paint pixels 24 to 33.
    EXPECT_EQ(clear, pixel(34, 5));
    EXPECT_EQ(blue, pixel(33, 29));
    // The first row below the shape, as a top of 20 and a height of 10 end with row 29.
    EXPECT_EQ(clear, pixel(33, 30));
}

}  // namespace qd_drawing_test
}  // namespace
