// SPDX-License-Identifier: GPL-3.0-or-later
/* Fill descriptions: as a context's source (plain colour, or a gradient over a rectangle's
   size from end points or an angle, with autogradient and a moved middle colour), as a toolkit
   fill placed in a rectangle, and decoded from a fill dictionary. */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "graphics/context/jfill_internal.h"
#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/context/jpattern_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

namespace {
namespace jfill_test {

t_jfill gradient_fill()
{
    t_jfill fill{};
    fill.gradient = 1;
    fill.proportion = 0.5;
    fill.color1 = {1, 0, 0, 1};
    fill.color2 = {0, 0, 1, 1};
    fill.color = {0, 1, 0, 1};
    return fill;
}

TEST(Jfill, APlainFillSetsTheColourAndAnswersNull)
{
    t_jfill fill = gradient_fill();
    fill.gradient = 0;
    t_jgraphics *g = jgraphics_create(nullptr);
    EXPECT_EQ(nullptr, jgraphics_set_source_fill(g, &fill, {0, 0, 10, 10}));
    EXPECT_EQ(0xFF00FF00u, g->state->source_colour);
    EXPECT_EQ(0, jgraphics_pattern_get_type(g->state->source_pattern));
    jgraphics_destroy(g);
}

TEST(Jfill, AGradientSpansTheRectanglesSizeWithoutItsOrigin)
{
    struct Case {
        const char *name;
        uint8_t points;
        double angle;
        t_pt pt1, pt2;
        float x1, y1, x2, y2;  // want, for a 100 by 40 rectangle at (7, 9)
    };
    const Case cases[] = {
        {"angle 0", 0, 0, {}, {}, 0, 20, 100, 20},
        {"angle 90", 0, 90, {}, {}, 50, 40, 50, 0},
        {"angle -270 keeps its sign", 0, -270, {}, {}, 50, 40, 50, 0},
        {"angle 450", 0, 450, {}, {}, 50, 40, 50, 0},
        {"end points", 1, 33, {0.25, 0.5}, {1, 0}, 25, 20, 100, 0},
    };
    for (const Case &c : cases) {
        t_jfill fill = gradient_fill();
        fill.points = c.points;
        fill.angle = c.angle;
        fill.pt1 = c.pt1;
        fill.pt2 = c.pt2;
        t_jgraphics *g = jgraphics_create(nullptr);
        t_jpattern *pattern = jgraphics_set_source_fill(g, &fill, {7, 9, 100, 40});
        ASSERT_NE(nullptr, pattern) << c.name;
        EXPECT_EQ(pattern, g->state->source_pattern) << c.name;
        EXPECT_EQ(2, pattern->references) << c.name;  // the state's and the caller's
        const juce::ColourGradient &gr = *jpattern_gradient_of(pattern);
        EXPECT_NEAR(c.x1, gr.point1.x, 1e-4) << c.name;
        EXPECT_NEAR(c.y1, gr.point1.y, 1e-4) << c.name;
        EXPECT_NEAR(c.x2, gr.point2.x, 1e-4) << c.name;
        EXPECT_NEAR(c.y2, gr.point2.y, 1e-4) << c.name;
        EXPECT_EQ(0xFFFF0000u, gr.getColour(0).getARGB()) << c.name;
        EXPECT_EQ(0xFF0000FFu, gr.getColour(gr.getNumColours() - 1).getARGB()) << c.name;
        jgraphics_pattern_destroy(pattern);
        jgraphics_destroy(g);
    }
}

TEST(Jfill, AutogradientAndProportionShapeTheStops)
{
    struct Case {
        const char *name;
        double autogradient, proportion;
        int stops;
        juce::uint32 last;
        double middle_at;
    };
    const Case cases[] = {
        {"plain", 0, 0.5, 2, 0xFF0000FFu, -1},
        {"autogradient darkens color1", 0.5, 0.5, 2, 0xFF800000u, -1},
        {"proportion a quarter", 0, 0.25, 3, 0xFF0000FFu, 0.25},
        {"proportion clamped", 0, 1.5, 3, 0xFF0000FFu, 1.0},
    };
    for (const Case &c : cases) {
        t_jfill fill = gradient_fill();
        fill.autogradient = c.autogradient;
        fill.proportion = c.proportion;
        t_jgraphics *g = jgraphics_create(nullptr);
        t_jpattern *pattern = jgraphics_set_source_fill(g, &fill, {0, 0, 10, 10});
        const juce::ColourGradient &gr = *jpattern_gradient_of(pattern);
        EXPECT_EQ(c.stops, gr.getNumColours()) << c.name;
        if (c.middle_at >= 0) {
            juce::Colour middle = juce::Colour(0xFFFF0000u).interpolatedWith(
                juce::Colour(0xFF0000FFu), 0.5f);
            bool found = false;
            for (int i = 0; i < gr.getNumColours(); ++i)
                if (std::abs(gr.getColourPosition(i) - c.middle_at) < 1e-9 && i > 0 &&
                    gr.getColour(i) == middle)
                    found = true;
            EXPECT_TRUE(found) << c.name;
        } else {
            EXPECT_EQ(c.last, gr.getColour(gr.getNumColours() - 1).getARGB()) << c.name;
        }
        jgraphics_pattern_destroy(pattern);
        jgraphics_destroy(g);
    }
}

// The fill a surface's Graphics (100 by 20) is left with, read back by filling the surface.
juce::Image filled_by(const std::function<void(juce::Graphics &)> &set_fill)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 100, 20);
    juce::Graphics &graphics = *jsurface_graphics(s);
    set_fill(graphics);
    graphics.fillAll();
    juce::Image image = s->image.createCopy();
    jgraphics_surface_destroy(s);
    return image;
}

TEST(Jfill, ToolkitFillsUseTheEndPointsInTheRectangle)
{
    t_jfill fill = gradient_fill();
    fill.pt1 = {0, 0.5};
    fill.pt2 = {1, 0.5};
    fill.angle = 90;          // not used
    fill.autogradient = 0.5;  // not used
    juce::Image image =
        filled_by([&](juce::Graphics &gr) { jfill_togradient(&fill, 50, 0, 40, 20, gr); });
    EXPECT_EQ(0xFFFF0000u, image.getPixelAt(20, 10).getARGB());  // before x = 50: color1
    EXPECT_EQ(0xFF0000FFu, image.getPixelAt(95, 10).getARGB());  // past x = 90: color2
    fill.gradient = 0;
    juce::Image plain =
        filled_by([&](juce::Graphics &gr) { jfill_togradient(&fill, 50, 0, 40, 20, gr); });
    EXPECT_EQ(0xFF00FF00u, plain.getPixelAt(20, 10).getARGB());
}

TEST(Jfill, TheDictionaryFormTakesItsSizeFromWidthAndHeight)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    t_atom c1[4], c2[4], p1[2], p2[2];
    atom_setdouble_array(4, c1, 4, std::array<double, 4>{1, 0, 0, 1}.data());
    atom_setdouble_array(4, c2, 4, std::array<double, 4>{0, 0, 1, 1}.data());
    atom_setdouble_array(2, p1, 2, std::array<double, 2>{0, 0.5}.data());
    atom_setdouble_array(2, p2, 2, std::array<double, 2>{1, 0.5}.data());
    dictionary_appendatoms(d, gensym("color1"), 4, c1);
    dictionary_appendatoms(d, gensym("color2"), 4, c2);
    dictionary_appendatoms(d, gensym("pt1"), 2, p1);
    dictionary_appendatoms(d, gensym("pt2"), 2, p2);
    t_jfill decoded;
    object_fill_fromdictionary(d, &decoded);
    EXPECT_EQ(1, decoded.gradient);
    EXPECT_EQ(1, decoded.points);
    EXPECT_NEAR(0.0, decoded.angle, 1e-9);
    EXPECT_EQ(0.5, decoded.proportion);
    juce::Image given =
        filled_by([&](juce::Graphics &gr) { jfill_dictionary_togradient(d, 0, 0, 100, 20, gr); });
    EXPECT_NEAR(128, given.getPixelAt(50, 10).getRed(), 4);
    dictionary_appendfloat(d, gensym("width"), 20);
    juce::Image sized =
        filled_by([&](juce::Graphics &gr) { jfill_dictionary_togradient(d, 0, 0, 100, 20, gr); });
    EXPECT_EQ(0xFF0000FFu, sized.getPixelAt(50, 10).getARGB());  // the ramp ends at x = 20
    object_free(d);
}

TEST(Jfill, DecodingDefaults)
{
    t_jfill fill;
    object_fill_fromdictionary(nullptr, &fill);
    EXPECT_EQ(0, fill.gradient);
    EXPECT_EQ(0, fill.points);
    EXPECT_EQ(1.0, fill.color.alpha);
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("color"));
    object_fill_fromdictionary(d, &fill);
    EXPECT_EQ(0, fill.gradient);
    EXPECT_EQ(270.0, fill.angle);
    EXPECT_NEAR(0.5, fill.pt1.x, 1e-9);
    EXPECT_NEAR(0.05, fill.pt1.y, 1e-9);
    EXPECT_NEAR(0.95, fill.pt2.y, 1e-9);
    EXPECT_EQ(0.5, fill.proportion);
    object_free(d);
}

}  // namespace jfill_test
}  // namespace
