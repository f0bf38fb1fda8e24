// SPDX-License-Identifier: GPL-3.0-or-later
/* Sources: the colour transform solid colours go through, patterns placed by the user
   transform in force when they are set, surfaces as sources, the shared checker and the
   drawing layer's start-up and quit work, and what a fill uses when there is no source.
   Pixels are read back from image surfaces. */
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_shared_internal.h"
#include "graphics/context/jpattern_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "tests/graphics/surfaces/surface_canvas.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_source_test {

// An ARGB surface and a context drawing into it, released together.
struct Canvas : surface_canvas::SurfaceCanvas {
    // The default size leaves room for the widest shapes the tests draw on it: the ramp test fills
    // up to device x 150 and the hatching ends at x 70.
    explicit Canvas(int w = 200, int h = 40) : SurfaceCanvas(w, h) {}
    // The colour comes back packed as 0xAARRGGBB, so one comparison covers alpha as well as the
    // three channels, and an unpainted pixel reads 0.
    juce::uint32 at(int x, int y) const { return surface->image.getPixelAt(x, y).getARGB(); }
    int red(int x, int y) const { return surface->image.getPixelAt(x, y).getRed(); }
    // The fill uses up the path, so successive calls on one canvas each paint just their own
    // rectangle, with whatever source and transform are in force at the time.
    void fill_rect(double x, double y, double w, double h) const
    {
        jgraphics_rectangle(g, x, y, w, h);
        jgraphics_fill(g);
    }
};

TEST(JgraphicsSource, TheColourTransformActsOnLaterSolidColours)
{
    struct Case {
        const char *name;
        double scale[4], offset[4];
        double rgba[4];
        uint32_t want;  // the packed source colour, and what a fill paints
    };
    // Each channel becomes value * scale + offset. Red 1 * 0.5 + 0.25 is 0.75, and 0.75 * 255 =
    // 191.25 gives 0xBF; green 0 + 0.5 is 127.5, which rounds up to 0x80.
    const Case cases[] = {
        {"identity", {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 0, 1}, 0xFFFF0000u},
        {"half scale and a quarter offset on red", {0.5, 1, 1, 1}, {0.25, 0, 0, 0},
         {1, 0, 0, 1}, 0xFFBF0000u},
        {"offset on green only", {1, 1, 1, 1}, {0, 0.5, 0, 0}, {0, 0, 0, 1}, 0xFF008000u},
        {"scale on blue only", {1, 1, 0.5, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}, 0xFF000080u},
    };
    for (const Case &c : cases) {
        Canvas canvas;
        // The transform has to be in place before the colour is set, because source_colour stores
        // the colour already transformed.
        jgraphics_scale_source_rgba(canvas.g, c.scale[0], c.scale[1], c.scale[2], c.scale[3]);
        jgraphics_translate_source_rgba(canvas.g, c.offset[0], c.offset[1], c.offset[2],
                                        c.offset[3]);
        jgraphics_set_source_rgba(canvas.g, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        EXPECT_EQ(c.want, canvas.g->state->source_colour) << c.name;
        canvas.fill_rect(0, 0, 10, 10);
        EXPECT_EQ(c.want, canvas.at(5, 5)) << c.name;
    }
}

TEST(JgraphicsSource, ScalesMultiplyAndOffsetsAdd)
{
    Canvas canvas;
    jgraphics_scale_source_rgba(canvas.g, 0.5, 2, 3, 4);
    jgraphics_scale_source_rgba(canvas.g, 0.5, 2, 1, 1);
    jgraphics_translate_source_rgba(canvas.g, 0.1, 0, 0, 0);
    jgraphics_translate_source_rgba(canvas.g, 0.2, 0, 0, 0.5);
    jgraphics_scale_source_rgba(canvas.g, 2, 1, 1, 1);  // offsets untouched by a scale
    const double *ct = canvas.g->state->colour_transform;
    // The array pairs scale and offset for each channel in the order red, green, blue, alpha.
    // Red's scale is 0.5 * 0.5 * 2 = 0.5 and its offset 0.1 + 0.2; had the last scale touched
    // offsets, that one would be 0.6. Green's scale is 2 * 2 = 4.
    const double want[8] = {0.5, 0.1 + 0.2, 4, 0, 3, 0, 4, 0.5};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(want[i], ct[i]) << i;
}

TEST(JgraphicsSource, ASourceStaysWhereTheUserTransformWasWhenItWasSet)
{
    Canvas canvas;
    t_jpattern *ramp = jgraphics_pattern_create_linear(0, 0, 100, 0);
    jgraphics_pattern_add_color_stop_rgba(ramp, 0, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(ramp, 1, 1, 1, 1, 1);
    // The ramp is fixed here under the identity transform, so its 0 to 100 stays on device x 0 to
    // 100 whatever happens to the transform later.
    jgraphics_set_source(canvas.g, ramp);
    jgraphics_translate(canvas.g, 50, 0);
    jgraphics_set_source(canvas.g, ramp);  // the current source again: nothing changes
    // One reference is the test's and one the context's; setting the same pattern twice must not
    // take a third.
    EXPECT_EQ(2, ramp->references);
    canvas.fill_rect(0, 0, 100, 10);  // device 50 to 150
    // Device 60 lies 60% along the fixed ramp, and 0.6 * 255 = 153. A ramp that had moved with the
    // translation would be only 10% along there, about 26.
    EXPECT_NEAR(153, canvas.red(60, 5), 3);  // where device 60 was when the ramp was set
    EXPECT_EQ(0u, canvas.at(40, 5));
    jgraphics_pattern_destroy(ramp);
}

TEST(JgraphicsSource, AFillAtHalfAlphaLeavesTheNextFillOpaque)
{
    Canvas canvas;
    jgraphics_set_source_rgb(canvas.g, 1, 0, 0);
    jgraphics_rectangle(canvas.g, 0, 0, 10, 10);
    // The 0.5 belongs to this one call. It gives alpha 127 from 0.5 * 255 = 127.5, while the plain
    // fill that follows must come out at 255.
    jgraphics_fill_with_alpha(canvas.g, 0.5);
    canvas.fill_rect(20, 0, 10, 10);
    EXPECT_EQ(127, canvas.surface->image.getPixelAt(5, 5).getAlpha());
    EXPECT_EQ(0xFFFF0000u, canvas.at(25, 5));
}

TEST(JgraphicsSource, ASurfaceSourcePutsItsFirstPixelAtTheGivenPoint)
{
    t_jsurface *tile = jgraphics_image_surface_create(0, 4, 4);
    tile->image.clear(tile->image.getBounds(), juce::Colours::blue);
    tile->image.setPixelAt(0, 0, juce::Colours::red);
    struct Place {
        const char *name;
        int x, y;
        juce::uint32 want;
    };
    // The tile repeats every 4 pixels in both directions from (10, 20). (14, 24) is one period on
    // and (6, 16) one period back, so both land on the red pixel; the neighbours land on blue.
    const Place places[] = {
        {"the given point", 10, 20, 0xFFFF0000u},
        {"one to the right", 11, 20, 0xFF0000FFu},
        {"one down", 10, 21, 0xFF0000FFu},
        {"a tile further", 14, 24, 0xFFFF0000u},
        {"a tile before", 6, 16, 0xFFFF0000u},
    };
    Canvas canvas(40, 40);
    jgraphics_set_source_surface(canvas.g, tile, 10, 20);
    EXPECT_EQ(2, tile->references);  // the source's pattern holds one, the call's own is gone
    jgraphics_paint(canvas.g);
    for (const Place &p : places) EXPECT_EQ(p.want, canvas.at(p.x, p.y)) << p.name;
    // Replacing the source drops the pattern that wrapped the tile, and with it the pattern's
    // reference, which leaves the test's own.
    jgraphics_set_source_rgb(canvas.g, 0, 0, 0);
    EXPECT_EQ(1, tile->references);
    jgraphics_surface_destroy(tile);
}

TEST(JgraphicsSource, WithoutASourceFillsUseTheToolkitsOwnFill)
{
    struct Case {
        const char *name;
        // Clearing the source resets the toolkit's fill to black but leaves source_colour green. A
        // fast call fills with source_colour and so makes the toolkit's fill green again.
        bool fast_call_first;
        juce::uint32 want;
    };
    const Case cases[] = {
        {"the reset black", false, 0xFF000000u},
        {"the last fast call's colour", true, 0xFF00FF00u},
    };
    for (const Case &c : cases) {
        Canvas canvas;
        jgraphics_set_source_rgb(canvas.g, 0, 1, 0);
        canvas.fill_rect(0, 0, 10, 10);  // the toolkit's fill is green now
        jgraphics_set_source(canvas.g, nullptr);
        EXPECT_EQ(nullptr, canvas.g->state->source_pattern) << c.name;
        EXPECT_EQ(0xFF00FF00u, canvas.g->state->source_colour) << c.name;  // left alone
        // The one-pixel rectangle at x 100 is clear of every pixel read below, so it can affect
        // them only through the fill it leaves behind.
        if (c.fast_call_first) jgraphics_rectangle_fill_fast(canvas.g, 100, 0, 1, 1);
        canvas.fill_rect(20, 0, 10, 10);
        EXPECT_EQ(c.want, canvas.at(25, 5)) << c.name;
        jgraphics_diagonal_line_fill(canvas.g, 2, 40, 0, 30, 30);  // hatching too
        bool hatched = false;
        // A whole row through the middle of the hatched square is searched, as only pixels a line
        // covers completely have exactly the wanted colour.
        for (int x = 40; x < 70; ++x) hatched |= canvas.at(x, 15) == c.want;
        EXPECT_TRUE(hatched) << c.name;
    }
}

TEST(JgraphicsSource, BadInputChangesNothing)
{
    Canvas canvas;
    jgraphics_set_source_rgb(canvas.g, 0, 0, 1);
    t_jpattern *before = canvas.g->state->source_pattern;
    // A null colour must leave both the pattern and the packed colour as they were; the same call
    // with a real colour then shows that it does take effect.
    jgraphics_set_source_jrgba(canvas.g, nullptr);
    EXPECT_EQ(before, canvas.g->state->source_pattern);
    EXPECT_EQ(0xFF0000FFu, canvas.g->state->source_colour);
    t_jrgba yellow = {1, 1, 0, 1};
    jgraphics_set_source_jrgba(canvas.g, &yellow);
    EXPECT_EQ(0xFFFFFF00u, canvas.g->state->source_colour);
    // Null contexts are ignored by every source call.
    jgraphics_set_source(nullptr, before);
    jgraphics_set_source_rgba(nullptr, 1, 1, 1, 1);
    jgraphics_set_source_jrgba(nullptr, &yellow);
    jgraphics_set_source_surface(nullptr, canvas.surface, 1, 1);
    jgraphics_set_source_shared(nullptr);
    jgraphics_translate_source_rgba(nullptr, 1, 1, 1, 1);
    jgraphics_scale_source_rgba(nullptr, 1, 1, 1, 1);
    EXPECT_EQ(0xFFFFFF00u, canvas.g->state->source_colour);
}

TEST(JgraphicsSource, TheSharedCheckerAlternatesBlackAndWhite)
{
    // The checker is shared by the whole process, so one left by an earlier test is dropped first
    // and the next call has to make it.
    jgraphics_free_shared();
    Canvas canvas(16, 16);
    jgraphics_set_source_shared(canvas.g);  // made on first use
    ASSERT_NE(nullptr, jgraphics_shared_pattern());
    EXPECT_EQ(8, jgraphics_image_surface_get_width(jgraphics_shared_surface()));
    jgraphics_paint(canvas.g);
    // The canvas is two checker widths across, so this also covers the seam: the period 8 is even,
    // and x 7 is white and x 8 black in row 0, as the parity rule wants.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u, canvas.at(x, y)) << x << "," << y;
}

TEST(JgraphicsSource, StartUpMakesTheCheckerAndQuitFreesIt)
{
    // The scale is moved away from 1 first, so that reading 1.0 after start-up proves it was
    // reset.
    jgraphics_set_font_scale(3.0);
    jgraphics_free_shared();
    jgraphics_init_globals();
    EXPECT_EQ(1.0, jgraphics_get_font_scale());
    t_jpattern *shared = jgraphics_shared_pattern();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(jgraphics_shared_surface(), jgraphics_pattern_get_surface(shared));
    jgraphics_make_shared();  // already there: the same one
    EXPECT_EQ(shared, jgraphics_shared_pattern());
    jgraphics_free_shared();
    EXPECT_EQ(nullptr, jgraphics_shared_pattern());
    EXPECT_EQ(nullptr, jgraphics_shared_surface());
    // A second free must cope with both pointers already being null.
    jgraphics_free_shared();  // nothing left to free
}

}  // namespace jgraphics_source_test
}  // namespace
