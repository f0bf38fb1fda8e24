// SPDX-License-Identifier: GPL-3.0-or-later
/* Graphics contexts drawing into blank surfaces: sizes and formats, filled paths under a
   transform, saved and restored state, the diagonal hatching, and laid-out text. The test
   reads the pixels back. */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "zol_fontinfo.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_test {

namespace {

struct Image {
    Image(int w, int h)
        : surface(jgraphics_image_surface_create(0, w, h)), g(jgraphics_create(surface))
    {
    }
    ~Image()
    {
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
    }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    double alpha(int x, int y) const { return pixel(x, y)[3]; }
    std::array<double, 4> pixel(int x, int y) const
    {
        std::array<double, 4> rgba{-1, -1, -1, -1};
        jgraphics_image_surface_get_pixel(surface, x, y, rgba.data());
        return rgba;
    }
    int painted(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (alpha(x, y) > 0.5) ++n;
        return n;
    }
    t_jsurface *surface;
    t_jgraphics *g;
};

TEST(Jgraphics, SurfacesAndPixels)
{
    struct Case {
        int32_t format, width, height;
        bool made;
        int32_t want_width;
    };
    const Case cases[] = {
        {0, 10, 5, true, 10}, {1, 3, 3, true, 3}, {2, 4, 4, true, 4},
        {0, 0, 0, true, 1},   {3, 4, 4, true, 4},  {0, -1, 4, true, 1},
        {0, 1 << 30, 2, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width));
        t_jsurface *s = jgraphics_image_surface_create(c.format, c.width, c.height);
        EXPECT_EQ(c.made, s != nullptr);
        EXPECT_EQ(c.want_width, jgraphics_image_surface_get_width(s));
        if (s) {
            double rgba[4];
            EXPECT_EQ(ZOL_ERR_NONE, jgraphics_image_surface_get_pixel(s, 0, 0, rgba));
            EXPECT_EQ(c.format == 1 ? 1.0 : 0.0, rgba[3]);  // blank: clear, or black without alpha
            EXPECT_EQ(ZOL_ERR_INVALID_PTR,
                      jgraphics_image_surface_get_pixel(s, c.want_width, 0, rgba));
            EXPECT_EQ(ZOL_ERR_INVALID_PTR, jgraphics_image_surface_get_pixel(s, -1, 0, rgba));
        }
        jgraphics_surface_destroy(s);
    }
    // A context keeps its surface alive after the caller lets go.
    t_jsurface *s = jgraphics_image_surface_create(0, 4, 4);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_surface_destroy(s);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_rectangle_fill_fast(g, 0, 0, 4, 4);
    jgraphics_destroy(g);
    t_jgraphics *alone = jgraphics_create(nullptr);  // draws into a surface of its own
    EXPECT_NE(nullptr, alone);
    jgraphics_destroy(alone);
}

TEST(Jgraphics, PathsFollowTheTransformAtTheTimeTheyAreAdded)
{
    Image image(40, 40);
    jgraphics_set_source_rgba(image.g, 0, 0, 1, 1);
    jgraphics_save(image.g);
    jgraphics_translate(image.g, 20, 0);
    jgraphics_scale(image.g, 2, 2);
    jgraphics_rectangle(image.g, 0, 0, 5, 5);  // device 20..30
    jgraphics_restore(image.g);
    jgraphics_fill(image.g);
    EXPECT_EQ(100, image.painted(0, 0, 40, 40));
    EXPECT_EQ(100, image.painted(20, 0, 30, 10));
    // fill consumed the path: filling again adds nothing.
    jgraphics_set_source_rgba(image.g, 1, 0, 0, 1);
    jgraphics_fill(image.g);
    EXPECT_EQ(0.0, image.pixel(25, 5)[0]);
    // A triangle kept by fill_preserve fills twice.
    jgraphics_triangle(image.g, 0, 20, 10, 40, 20, 20);
    jgraphics_fill_preserve(image.g);
    jgraphics_set_source_rgba(image.g, 0, 1, 0, 1);
    jgraphics_fill(image.g);
    EXPECT_EQ(1.0, image.pixel(10, 22)[1]);
    EXPECT_EQ(0.0, image.alpha(1, 38));
}

TEST(Jgraphics, RestoreBringsBackTheColour)
{
    Image image(10, 10);
    jgraphics_set_source_rgba(image.g, 1, 0, 0, 1);
    jgraphics_save(image.g);
    jgraphics_set_source_rgba(image.g, 0, 1, 0, 1);
    jgraphics_restore(image.g);
    jgraphics_restore(image.g);  // nothing saved: nothing changes
    jgraphics_rectangle_fill_fast(image.g, 0, 0, 10, 10);
    EXPECT_EQ(1.0, image.pixel(5, 5)[0]);
    EXPECT_EQ(0.0, image.pixel(5, 5)[1]);
}

TEST(Jgraphics, StrokeDrawsTheOutlineOnly)
{
    Image image(20, 20);
    jgraphics_set_source_rgba(image.g, 0, 0, 0, 1);
    jgraphics_set_line_width(image.g, 2);
    jgraphics_rectangle(image.g, 2, 2, 16, 16);
    jgraphics_stroke(image.g);
    EXPECT_GT(image.alpha(2, 10), 0.5);
    EXPECT_EQ(0.0, image.alpha(10, 10));
}

TEST(Jgraphics, DiagonalLinesStayInTheirRectangle)
{
    Image image(60, 40);
    jgraphics_set_source_rgba(image.g, 0, 0, 0, 1);
    jgraphics_diagonal_line_fill(image.g, 4, 10, 10, 40, 20);
    EXPECT_EQ(0, image.painted(0, 0, 60, 10));
    EXPECT_EQ(0, image.painted(0, 30, 60, 40));
    EXPECT_EQ(0, image.painted(0, 0, 10, 40));
    EXPECT_EQ(0, image.painted(50, 0, 60, 40));
    int inside = image.painted(10, 10, 50, 30);
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 40 * 20);  // lines, with gaps between them
    // One line starts at the top-left corner and runs down to the left: just right of the
    // corner it is drawn, a line's gap further right it is not.
    EXPECT_GT(image.alpha(10, 10), 0.5);
    EXPECT_EQ(0.0, image.alpha(15, 10));
    jgraphics_diagonal_line_fill(image.g, 0, 0, 0, 60, 40);  // no spacing: nothing
    EXPECT_EQ(0, image.painted(0, 0, 10, 10));
}

TEST(Jgraphics, TextLayoutDrawsInItsColourWithinItsRectangle)
{
    t_jfont *font = jfont_create(fontname_default()->s_name, 0, 1, 14);
    ASSERT_NE(nullptr, font);
    struct Case {
        double width;
        int32_t flags;
        bool drawn;
    };
    for (const Case &c : {Case{80, 3, true}, Case{80, 0, true}, Case{0, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.flags));
        Image image(100, 40);
        t_jtextlayout *layout = jtextlayout_create();
        const double red[4] = {1, 0, 0, 1};
        jtextlayout_set(layout, "Wide text", font, 10, 5, c.width, 30, 9, c.flags);
        jtextlayout_settextcolor(layout, red);
        jtextlayout_draw(layout, image.g);
        jtextlayout_destroy(layout);
        EXPECT_EQ(c.drawn, image.painted(10, 5, 90, 35) > 0);
        EXPECT_EQ(0, image.painted(0, 0, 100, 4));
        EXPECT_EQ(0, image.painted(0, 0, 9, 40));
    }
    jfont_destroy(font);
}

}  // namespace

}  // namespace jgraphics_test
}  // namespace
