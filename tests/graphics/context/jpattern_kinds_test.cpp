// SPDX-License-Identifier: GPL-3.0-or-later
/* Gradient and image patterns: where a radial gradient reaches its last stop, extend values,
   colour stops (ordered, refused by solid and image patterns), the pattern matrix and its
   steps, and fills made afresh at each use. Pixels are read back from image surfaces. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpattern_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jgraphics.h"

namespace {
namespace jpattern_kinds_test {

// Paints the whole of a fresh w by h ARGB surface with pattern; the caller releases it.
t_jsurface *painted(t_jpattern *pattern, int w, int h)
{
    // The new surface starts out clear, and the context's transform is still the identity when the
    // source is set, so device pixels are pattern coordinates before the pattern's own matrix.
    t_jsurface *s = jgraphics_image_surface_create(0, w, h);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source(g, pattern);
    jgraphics_paint(g);
    jgraphics_destroy(g);
    // The context is gone by now, but the reference from creation is still held, and it passes to
    // the caller.
    return s;
}

int red_at(t_jsurface *s, int x, int y)
{
    return s->image.getPixelAt(x, y).getRed();
}

TEST(JpatternKinds, ARadialGradientReachesItsLastStopAtPointTwosDistance)
{
    // The gradient runs from the first point to the second, a distance of 50. The 10 and the 99 do
    // not move its ends: were 99 the radius, red would still be about 100 at x 60.
    t_jpattern *radial = jgraphics_pattern_create_radial(0, 0, 10, 50, 0, 99);
    jgraphics_pattern_add_color_stop_rgba(radial, 0, 1, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(radial, 1, 0, 0, 0, 1);
    EXPECT_EQ(3, jgraphics_pattern_get_type(radial));
    t_jsurface *s = painted(radial, 80, 80);
    struct Place {
        const char *name;
        int x, y, red, slack;
    };
    // Red falls from 255 to 0 over 50 pixels in every direction, so 25 along an axis is half way.
    // (18, 18) is about 25.5 from the centre, which is half way too. Beyond 50 the last stop holds
    // exactly, so no slack is given.
    const Place places[] = {
        {"the centre", 0, 0, 255, 6},
        {"half way along x", 25, 0, 128, 8},
        {"half way along y", 0, 25, 128, 8},
        {"half way on the diagonal", 18, 18, 128, 10},
        {"past the last stop", 60, 0, 0, 0},
        {"far corner", 79, 79, 0, 0},
    };
    for (const Place &p : places) EXPECT_NEAR(p.red, red_at(s, p.x, p.y), p.slack) << p.name;
    jgraphics_surface_destroy(s);
    jgraphics_pattern_destroy(radial);
}

TEST(JpatternKinds, TypesAndExtends)
{
    t_jsurface *surface = jgraphics_image_surface_create(0, 2, 2);
    struct Case {
        const char *name;
        t_jpattern *pattern;
        // The stop column is what adding a colour stop returns: 0 when a gradient takes it, -1
        // from an image pattern and -2 from a solid one.
        int32_t type, extend, stop;
    };
    // All four patterns are made as the table is built, and each pass of the loop destroys its
    // own.
    const Case cases[] = {
        {"solid", jgraphics_pattern_create_rgba(1, 0, 0, 1), 0, 0, -2},
        {"image", jgraphics_pattern_create_for_surface(surface), 1, 0, -1},
        {"linear", jgraphics_pattern_create_linear(0, 0, 1, 1), 2, 3, 0},
        {"radial", jgraphics_pattern_create_radial(0, 0, 1, 1, 1, 2), 3, 3, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.type, jgraphics_pattern_get_type(c.pattern)) << c.name;
        EXPECT_EQ(c.extend, jgraphics_pattern_get_extend(c.pattern)) << c.name;
        EXPECT_EQ(c.stop, jgraphics_pattern_add_color_stop_rgba(c.pattern, 0.5, 1, 1, 1, 1))
            << c.name;
        // 2 is the default of none of the kinds, which start at 0 or 3, so reading it back shows
        // that it was stored, even by a solid pattern.
        jgraphics_pattern_set_extend(c.pattern, 2);
        EXPECT_EQ(2, jgraphics_pattern_get_extend(c.pattern)) << c.name;
        EXPECT_EQ(c.type == 1 ? surface : nullptr, jgraphics_pattern_get_surface(c.pattern))
            << c.name;
        jgraphics_pattern_destroy(c.pattern);
    }
    EXPECT_EQ(1, surface->references);  // the image pattern gave its reference back
    jgraphics_surface_destroy(surface);
}

TEST(JpatternKinds, StopsStayInOrderOfOffset)
{
    t_jpattern *ramp = jgraphics_pattern_create_linear(0, 0, 100, 0);
    jgraphics_pattern_add_color_stop_rgba(ramp, 0, 1, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(ramp, 1, 0, 0, 1, 1);
    // The last two stops arrive out of order and must be sorted in between the ends, giving red,
    // green, white and blue.
    jgraphics_pattern_add_color_stop_rgba(ramp, 0.75, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(ramp, 0.25, 0, 1, 0, 1);
    const juce::ColourGradient &gradient = *jpattern_gradient_of(ramp);
    EXPECT_EQ(4, gradient.getNumColours());
    const double offsets[] = {0, 0.25, 0.75, 1};
    const juce::uint32 colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu, 0xFF0000FFu};
    // The count check above does not end the test when it fails, so the loop is also held to the
    // number of stops really there.
    for (int i = 0; i < std::min(4, gradient.getNumColours()); ++i) {
        EXPECT_NEAR(offsets[i], gradient.getColourPosition(i), 1e-6) << i;
        EXPECT_EQ(colours[i], gradient.getColour(i).getARGB()) << i;
    }
    jgraphics_pattern_destroy(ramp);
}

// The toolkit's own gradient puts a colour at 0 in place of its first one, whatever that one's
// offset: a stop at 0 added after others must go in front of them, replacing only a stop at 0.
TEST(JpatternKinds, AStopAtZeroAddedLastGoesInFront)
{
    struct Case {
        const char *name;
        std::vector<double> offsets;  // added in this order, the last at 0 in black
        std::vector<double> want;     // offsets afterwards
        int black_at;                 // where the black stop ends up
    };
    // White stops go in first, then black at 0. After 1 and 0.5 the black one becomes a third stop
    // in front. After 0 and 1 it replaces the white one at 0, so two stops remain.
    const Case cases[] = {
        {"after one at 1", {1, 0}, {0, 1}, 0},
        {"after two", {1, 0.5, 0}, {0, 0.5, 1}, 0},
        {"after one at 0", {0, 1, 0}, {0, 1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jpattern *ramp = jgraphics_pattern_create_linear(0, 0, 100, 0);
        // Stops short of the last offset, which is added separately in black. Writing the test as
        // i + 1 < size avoids subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < c.offsets.size(); ++i)
            jgraphics_pattern_add_color_stop_rgba(ramp, c.offsets[i], 1, 1, 1, 1);
        EXPECT_EQ(0, jgraphics_pattern_add_color_stop_rgba(ramp, 0, 0, 0, 0, 1));
        const juce::ColourGradient &gradient = *jpattern_gradient_of(ramp);
        // This has to end the test on a mismatch, because the loop below indexes want by the
        // gradient's own count.
        ASSERT_EQ(int(c.want.size()), gradient.getNumColours());
        for (int i = 0; i < gradient.getNumColours(); ++i) {
            EXPECT_NEAR(c.want[size_t(i)], gradient.getColourPosition(i), 1e-6) << i;
            EXPECT_EQ(i == c.black_at ? 0xFF000000u : 0xFFFFFFFFu, gradient.getColour(i).getARGB())
                << i;
        }
        jgraphics_pattern_destroy(ramp);
    }
}

TEST(JpatternKinds, StepsActAsTheMatrixFollowedByTheStep)
{
    struct Case {
        const char *name;
        void (*step)(t_jpattern *);
        // The toolkit's composition serves as the reference. Translating by (3, -4) after the
        // start matrix, for example, turns the offsets (7, -3) into (10, -7).
        juce::AffineTransform after;  // applied after the starting matrix
    };
    const Case cases[] = {
        {"translate", [](t_jpattern *p) { jgraphics_pattern_translate(p, 3, -4); },
         juce::AffineTransform::translation(3, -4)},
        {"scale", [](t_jpattern *p) { jgraphics_pattern_scale(p, 2, 0.5); },
         juce::AffineTransform::scale(2, 0.5f)},
        {"rotate", [](t_jpattern *p) { jgraphics_pattern_rotate(p, 0.5); },
         juce::AffineTransform::rotation(0.5f)},
    };
    // The fields run xx, yx, xy, yy, x0, y0, column by column, while the toolkit's constructor
    // takes rows. That is why 0.5 and 0.25 change places where want is built.
    t_jmatrix start = {1, 0.5, 0.25, 2, 7, -3};
    for (const Case &c : cases) {
        t_jpattern *p = jgraphics_pattern_create_rgba(0, 0, 0, 1);
        jgraphics_pattern_set_matrix(p, &start);
        c.step(p);
        t_jmatrix got;
        jgraphics_pattern_get_matrix(p, &got);
        juce::AffineTransform want =
            juce::AffineTransform(1, 0.25f, 7, 0.5f, 2, -3).followedBy(c.after);
        // The off-diagonal pairs are easy to swap: xy goes with mat01 and yx with mat10. The start
        // matrix has different values there, so a swap would fail.
        EXPECT_NEAR(want.mat00, got.xx, 1e-5) << c.name;
        EXPECT_NEAR(want.mat01, got.xy, 1e-5) << c.name;
        EXPECT_NEAR(want.mat02, got.x0, 1e-5) << c.name;
        EXPECT_NEAR(want.mat10, got.yx, 1e-5) << c.name;
        EXPECT_NEAR(want.mat11, got.yy, 1e-5) << c.name;
        EXPECT_NEAR(want.mat12, got.y0, 1e-5) << c.name;
        jgraphics_pattern_destroy(p);
    }
}

TEST(JpatternKinds, EachFillIsMadeFromThePatternAsItIsNow)
{
    t_jpattern *ramp = jgraphics_pattern_create_linear(0, 0, 100, 0);
    jgraphics_pattern_add_color_stop_rgba(ramp, 0, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(ramp, 1, 1, 0, 0, 1);
    t_jsurface *first = painted(ramp, 100, 4);
    // Half way along a ramp from black to red, so about 0.5 * 255.
    EXPECT_NEAR(128, red_at(first, 50, 0), 4);
    jgraphics_pattern_translate(ramp, -50, 0);  // user x maps to ramp x - 50
    jgraphics_pattern_add_color_stop_rgba(ramp, 0.5, 0, 0, 1, 1);
    // The same pattern object is painted again after being changed, so a fill kept from the first
    // painting would show the old ramp.
    t_jsurface *second = painted(ramp, 100, 4);
    EXPECT_NEAR(0, red_at(second, 20, 0), 2);   // ramp -30: before the first stop
    // 49 is 98% of the way from black to the blue stop at 50, so blue is about 250 and red 0.
    // Without the new stop this pixel would be about 125 in red.
    juce::Colour near_middle = second->image.getPixelAt(99, 0);  // ramp 49: the new blue stop
    EXPECT_GT(near_middle.getBlue(), 240);
    EXPECT_LT(near_middle.getRed(), 5);
    jgraphics_surface_destroy(first);
    jgraphics_surface_destroy(second);
    jgraphics_pattern_destroy(ramp);
}

TEST(JpatternKinds, ImagePatternsTileAndNullSurfacesFillBlack)
{
    t_jsurface *tile = jgraphics_image_surface_create(0, 2, 1);
    tile->image.setPixelAt(0, 0, juce::Colours::red);
    tile->image.setPixelAt(1, 0, juce::Colours::white);
    t_jpattern *image = jgraphics_pattern_create_for_surface(tile);
    // The extend value makes no difference to an image pattern: with each of the four, the 2 by 1
    // tile repeats. (4, 1) falls on tile pixel (0, 0), which is red, and (5, 1) on (1, 0), which
    // is white.
    for (int32_t extend : {0, 1, 2, 3}) {
        jgraphics_pattern_set_extend(image, extend);
        t_jsurface *s = painted(image, 6, 2);
        EXPECT_EQ(0xFFFF0000u, s->image.getPixelAt(4, 1).getARGB()) << extend;
        EXPECT_EQ(0xFFFFFFFFu, s->image.getPixelAt(5, 1).getARGB()) << extend;
        jgraphics_surface_destroy(s);
    }
    // A null surface still gives a pattern that has to be destroyed, and it paints opaque black
    // instead of leaving the target clear.
    t_jpattern *none = jgraphics_pattern_create_for_surface(nullptr);
    ASSERT_NE(nullptr, none);
    t_jsurface *s = painted(none, 3, 3);
    EXPECT_EQ(0xFF000000u, s->image.getPixelAt(2, 2).getARGB());
    jgraphics_surface_destroy(s);
    jgraphics_pattern_destroy(none);
    jgraphics_pattern_destroy(image);
    jgraphics_surface_destroy(tile);
}

TEST(JpatternKinds, ASingularMatrixIsUsedAsItIs)
{
    t_jpattern *ramp = jgraphics_pattern_create_linear(0, 0, 10, 0);
    jgraphics_pattern_add_color_stop_rgba(ramp, 0, 1, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(ramp, 1, 0, 0, 1, 1);
    t_jmatrix singular = {0, 0, 0, 0, 0, 0};
    jgraphics_pattern_set_matrix(ramp, &singular);
    t_jsurface *s = painted(ramp, 4, 4);  // must not crash; what it paints is the toolkit's
    // Starts as all 1s, so a read that wrote nothing would sum to 6 and not 0.
    t_jmatrix got = {1, 1, 1, 1, 1, 1};
    jgraphics_pattern_get_matrix(ramp, &got);
    EXPECT_EQ(0.0, got.xx + got.yx + got.xy + got.yy + got.x0 + got.y0);
    jgraphics_surface_destroy(s);
    jgraphics_pattern_destroy(ramp);
}

TEST(JpatternKinds, NullPatternsAreIgnored)
{
    t_jmatrix m = {1, 2, 3, 4, 5, 6};
    jgraphics_pattern_translate(nullptr, 1, 1);
    jgraphics_pattern_scale(nullptr, 2, 2);
    jgraphics_pattern_rotate(nullptr, 1);
    jgraphics_pattern_set_matrix(nullptr, &m);
    // m is passed for writing here, and its distinct values must survive; the first and last
    // fields are checked.
    jgraphics_pattern_get_matrix(nullptr, &m);
    jgraphics_pattern_set_extend(nullptr, 3);
    EXPECT_EQ(1.0, m.xx);
    EXPECT_EQ(6.0, m.y0);
    EXPECT_EQ(0, jgraphics_pattern_get_extend(nullptr));
    // A null pattern returns 0, the same as a stop that was accepted, so callers cannot tell the
    // two apart from the result.
    EXPECT_EQ(0, jgraphics_pattern_add_color_stop_rgba(nullptr, 0, 1, 1, 1, 1));
    EXPECT_EQ(nullptr, jgraphics_pattern_get_surface(nullptr));
}

}  // namespace jpattern_kinds_test
}  // namespace
