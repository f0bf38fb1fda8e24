// SPDX-License-Identifier: GPL-3.0-or-later
/* Groups: drawing between a push and a pop lands in a group surface the size of the target in
   device pixels, and comes back at the device pixels it was drawn for; the target stays the
   target meanwhile. Around a component's paint the pixels come from snapshots of a real
   component; on image surfaces from the surfaces. Also the picture of every kind of source
   that the closing snapshot saves when ZOL_SNAPSHOT_FILE names a file. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_shared_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_group_test {

// A component of width by height that lends each paint to a context with a given transform.
class Painted final : public juce::Component {
public:
    Painted(int width, int height, std::function<void(t_jgraphics *)> draw)
        : draw(std::move(draw))
    {
        setOpaque(false);
        setBounds(0, 0, width, height);
    }
    void paint(juce::Graphics &g) override
    {
        t_jgraphics *context =
            jgraphics_create_for_graphics(g, &transform, getWidth(), getHeight());
        if (!context) return;
        draw(context);
        jgraphics_destroy(context);
    }
    juce::AffineTransform transform;

private:
    std::function<void(t_jgraphics *)> draw;
};

TEST(JgraphicsGroup, AroundAPaintTheGroupHasTheDeviceSizeAndComesBackInPlace)
{
    struct Case {
        const char *name;
        juce::AffineTransform base;
        int width, height;           // of the group
        int in_x, in_y, out_x, out_y;  // device pixels inside and outside the square
    };
    const Case cases[] = {
        {"identity", {}, 48, 32, 4, 4, 9, 9},
        {"scaled by 2", juce::AffineTransform::scale(2), 96, 64, 5, 5, 20, 20},
        {"scaled by 1.5", juce::AffineTransform::scale(1.5f), 72, 48, 4, 4, 15, 15},
        {"translated", juce::AffineTransform::translation(10, 6), 58, 38, 13, 9, 23, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0;
        bool target_kept = false;
        Painted component(48, 32, [&](t_jgraphics *g) {
            t_jsurface *target = jgraphics_get_target(g);
            jgraphics_push_group(g);
            target_kept = jgraphics_get_target(g) == target;
            t_jsurface *group = jgraphics_get_group_target(g);
            width = jgraphics_image_surface_get_width(group);
            height = jgraphics_image_surface_get_height(group);
            jgraphics_translate(g, 2, 2);
            jgraphics_set_source_rgb(g, 1, 0, 0);
            jgraphics_rectangle(g, 0, 0, 5, 5);  // user (2, 2) to (7, 7)
            jgraphics_fill(g);
            jgraphics_pop_group_to_source(g);
            jgraphics_paint(g);
        });
        component.transform = c.base;
        juce::Image snapshot = component.createComponentSnapshot(component.getLocalBounds());
        EXPECT_TRUE(target_kept);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        EXPECT_EQ(0xFFFF0000u, snapshot.getPixelAt(c.in_x, c.in_y).getARGB());
        EXPECT_EQ(0u, snapshot.getPixelAt(c.out_x, c.out_y).getARGB());
    }
}

TEST(JgraphicsGroup, OnAnImageSurfaceTheGroupIsOnePixel)
{
    t_jsurface *target = jgraphics_image_surface_create(0, 20, 20);
    t_jgraphics *g = jgraphics_create(target);
    jgraphics_push_group(g);
    EXPECT_EQ(target, jgraphics_get_target(g));
    t_jsurface *group = jgraphics_get_group_target(g);
    EXPECT_NE(target, group);
    EXPECT_EQ(1, jgraphics_image_surface_get_width(group));
    EXPECT_EQ(1, jgraphics_image_surface_get_height(group));
    jgraphics_set_source_rgb(g, 0, 0, 1);
    jgraphics_paint(g);
    EXPECT_EQ(0u, target->image.getPixelAt(0, 0).getARGB());  // into the group only
    t_jsurface *popped = jgraphics_pop_group_surface(g);
    EXPECT_EQ(group, popped);
    EXPECT_EQ(1, popped->references);  // the caller's alone
    EXPECT_EQ(0xFF0000FFu, popped->image.getPixelAt(0, 0).getARGB());
    EXPECT_EQ(target, jgraphics_get_group_target(g));
    jgraphics_surface_destroy(popped);
    jgraphics_destroy(g);
    EXPECT_EQ(1, target->references);
    jgraphics_surface_destroy(target);
}

TEST(JgraphicsGroup, PopGroupAnswersAPatternWithOneReference)
{
    t_jsurface *target = jgraphics_image_surface_create(0, 4, 4);
    t_jgraphics *g = jgraphics_create(target);
    jgraphics_set_line_width(g, 3);
    jgraphics_push_group(g);
    jgraphics_set_line_width(g, 7);
    t_jpattern *group = jgraphics_pop_group(g);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(1, jgraphics_pattern_get_type(group));
    EXPECT_EQ(3.0, jgraphics_get_line_width(g));  // the push's save was restored
    t_jsurface *surface = jgraphics_pattern_get_surface(group);
    EXPECT_EQ(1, surface->references);  // the pattern keeps the group alive
    jgraphics_pattern_destroy(group);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(target);
}

// Every kind of source in one picture: a linear and a radial gradient, the checker, an image
// pattern and a group painted back at half alpha.
void paint_sources(t_jgraphics *g)
{
    jgraphics_set_source_rgb(g, 1, 1, 1);
    jgraphics_paint(g);

    t_jpattern *linear = jgraphics_pattern_create_linear(10, 0, 110, 0);
    jgraphics_pattern_add_color_stop_rgba(linear, 0, 1, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 1, 0, 0, 1, 1);
    jgraphics_set_source(g, linear);
    jgraphics_rectangle(g, 10, 10, 100, 60);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(linear);

    t_jpattern *radial = jgraphics_pattern_create_radial(180, 40, 0, 210, 40, 0);
    jgraphics_pattern_add_color_stop_rgba(radial, 0, 1, 1, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(radial, 1, 0, 0.5, 0, 1);
    jgraphics_set_source(g, radial);
    jgraphics_rectangle(g, 130, 10, 100, 60);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(radial);

    jgraphics_set_source_shared(g);
    jgraphics_rectangle(g, 10, 90, 100, 60);
    jgraphics_fill(g);

    t_jsurface *tile = jgraphics_image_surface_create(0, 10, 10);
    tile->image.clear(tile->image.getBounds(), juce::Colours::orange);
    tile->image.clear({0, 0, 5, 5}, juce::Colours::purple);
    jgraphics_set_source_surface(g, tile, 130, 90);
    jgraphics_rectangle(g, 130, 90, 100, 60);
    jgraphics_fill(g);
    jgraphics_surface_destroy(tile);

    jgraphics_push_group(g);
    jgraphics_set_source_rgb(g, 0, 0, 0);
    jgraphics_rectangle(g, 250, 10, 60, 140);
    jgraphics_fill(g);
    jgraphics_set_source_rgb(g, 0, 0.6, 1);
    jgraphics_ellipse(g, 255, 50, 50, 50);
    jgraphics_fill(g);
    jgraphics_pop_group_to_source(g);
    jgraphics_paint_with_alpha(g, 0.5);
}

TEST(JgraphicsGroup, EveryKindOfSourceInOnePicture)
{
    jgraphics_free_shared();
    Painted component(320, 160, paint_sources);
    juce::Image snapshot = component.createComponentSnapshot(component.getLocalBounds());
    struct Place {
        const char *name;
        int x, y;
        juce::uint32 want;
        int slack;
    };
    const Place places[] = {
        {"linear start", 11, 40, 0xFFFF0000u, 8},
        {"linear end", 109, 40, 0xFF0000FFu, 8},
        {"radial centre", 180, 40, 0xFFFFFF00u, 8},
        {"radial past its last stop", 228, 12, 0xFF008000u, 2},
        {"checker even", 10, 90, 0xFF000000u, 0},
        {"checker odd", 11, 90, 0xFFFFFFFFu, 0},
        {"image tile corner", 130, 90, juce::Colours::purple.getARGB(), 0},
        {"image tile other quarter", 137, 90, juce::Colours::orange.getARGB(), 0},
        {"image repeated", 140, 100, juce::Colours::purple.getARGB(), 0},
        {"group black at half alpha over white", 252, 20, 0xFF808080u, 1},
        {"group blue at half alpha over white", 280, 75, 0xFF80CCFFu, 2},
        {"outside the group", 315, 80, 0xFFFFFFFFu, 0},
    };
    for (const Place &p : places) {
        juce::Colour got = snapshot.getPixelAt(p.x, p.y), want(p.want);
        EXPECT_NEAR(want.getRed(), got.getRed(), p.slack) << p.name;
        EXPECT_NEAR(want.getGreen(), got.getGreen(), p.slack) << p.name;
        EXPECT_NEAR(want.getBlue(), got.getBlue(), p.slack) << p.name;
        EXPECT_EQ(255, got.getAlpha()) << p.name;
    }
    if (const char *name = std::getenv("ZOL_SNAPSHOT_FILE")) {  // to look at by hand
        juce::File file(name);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(snapshot, out);
    }
}

}  // namespace jgraphics_group_test
}  // namespace
