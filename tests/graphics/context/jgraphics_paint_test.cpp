// SPDX-License-Identifier: GPL-3.0-or-later
/* Contexts made around a component's paint: drawing goes through the caller's Graphics with a
   copy of the caller's transform as the base, the target keeps the component's size and has
   no pixels of its own, and after the context is destroyed (even with saves never restored)
   the caller goes on painting with its Graphics, clip and all. Pixels come from snapshots of
   real components. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_paint_test {

// A component that lends each paint to a context, then paints a green bar of its own.
class Painted final : public juce::Component {
public:
    // The draw callback is moved into a member because the component runs it later, from paint(),
    // once per snapshot. It has to accept being called with a context whose transform and size
    // were already set up there.
    explicit Painted(std::function<void(t_jgraphics *)> draw) : draw(std::move(draw))
    {
        // A component that is not opaque gets a snapshot with an alpha channel, so pixels nobody
        // painted read as 0x00000000. The "clear" expectations depend on that.
        setOpaque(false);
        // The bar painted at the end of paint() fills x 40 to 47 over the full height of this box,
        // so tests that look for it must keep their own drawing left of x 40.
        setBounds(0, 0, 48, 32);
    }
    void paint(juce::Graphics &g) override
    {
        juce::AffineTransform given = transform;
        t_jgraphics *context = jgraphics_create_for_graphics(g, &given, getWidth(), getHeight());
        // Returning here leaves the recorded members at their starting values and the bar
        // unpainted, so a failed creation shows up as failed expectations.
        if (!context) return;
        // If the context had kept the pointer instead, this change would shift later drawing 100
        // pixels up and left, off the component, and the pixel checks would miss it.
        given = juce::AffineTransform::translation(-100.0f, -100.0f);  // the context kept a copy
        t_jsurface *target = jgraphics_get_target(context);
        target_width = target->width;
        target_height = target->height;
        target_pixels = jgraphics_image_surface_get_width(target);
        same_graphics = jgraphics_toolkit(context) == &g;
        draw(context);
        // The context must be gone before the bar is drawn, since the bar tests whether the
        // Graphics came back with the caller's own clip and transform.
        jgraphics_destroy(context);
        g.setColour(juce::Colours::lime);
        g.fillRect(40, 0, 8, 32);
    }
    juce::AffineTransform transform;
    // Negative sizes cannot come from a real target, so a paint that never ran cannot pass for one
    // that did.
    double target_width = -1, target_height = -1;
    int target_pixels = -1;
    bool same_graphics = false;

private:
    std::function<void(t_jgraphics *)> draw;
};

struct Place {
    const char *name;
    int x, y;
    juce::uint32 want;  // ARGB
};

// Colours are compared exactly, as hex ARGB strings that read well in a failure message. Pick
// places away from antialiased edges, because there is no tolerance.
void expect_places(const juce::Image &snapshot, std::initializer_list<Place> places)
{
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(juce::Colour(place.want).toString(),
                  snapshot.getPixelAt(place.x, place.y).toString());
    }
}

constexpr juce::uint32 blue = 0xFF0000FF, lime = 0xFF00FF00, clear = 0x00000000;

TEST(JgraphicsPaint, DrawingGoesThroughTheCallersGraphicsWithItsTransform)
{
    struct Case {
        const char *name;
        juce::AffineTransform transform;
        Place inside, outside;
    };
    // The square covers 0 to 8 in user space. Translated by (10, 4) it covers x 10 to 18 and y 4
    // to 12, so (17, 11) is its last pixel; scaled by 2 it ends at 16, so (15, 15) is inside and x
    // 17 outside.
    const Case cases[] = {
        {"identity", {}, {"in the square", 5, 5, blue}, {"beside it", 9, 5, clear}},
        {"translated", juce::AffineTransform::translation(10, 4), {"moved square", 17, 11, blue},
         {"where it was", 5, 5, clear}},
        {"scaled", juce::AffineTransform::scale(2), {"grown square", 15, 15, blue},
         {"past its edge", 17, 5, clear}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Painted component([](t_jgraphics *g) {
            jgraphics_set_source_rgba(g, 0, 0, 1, 1);
            jgraphics_rectangle(g, 0, 0, 8, 8);
            jgraphics_fill(g);
        });
        component.transform = c.transform;
        juce::Image snapshot = component.createComponentSnapshot(component.getLocalBounds());
        EXPECT_TRUE(component.same_graphics);
        EXPECT_EQ(48.0, component.target_width);
        EXPECT_EQ(32.0, component.target_height);
        EXPECT_EQ(0, component.target_pixels);
        // The bar is expected at the same place in each case, because the transform belongs to the
        // context and must not leak into the caller's Graphics.
        expect_places(snapshot, {c.inside, c.outside, {"the caller's own bar", 44, 20, lime}});
    }
}

TEST(JgraphicsPaint, TheCallerPaintsOnAfterTheContextWhateverItLeftSaved)
{
    struct Case {
        const char *name;
        int saves, restores;
    };
    // With 4 saves and 1 restore the clips shrink through 8, 7, 6 and 5 pixels and the last is
    // undone, so the fill runs under a 6 by 6 clip. Pixel (2, 2) is inside each of these clips.
    const Case cases[] = {{"balanced", 2, 2}, {"one left saved", 1, 0}, {"three left", 4, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Painted component([&c](t_jgraphics *g) {
            for (int i = 0; i < c.saves; ++i) {
                jgraphics_save(g);
                // The clip is set on the caller's own Graphics after the save, so it outlives the
                // context unless destroying the context unwinds the saves that are left.
                jgraphics_toolkit(g)->reduceClipRegion(0, 0, 8 - i, 8 - i);  // a clip per save
            }
            for (int i = 0; i < c.restores; ++i) jgraphics_restore(g);
            jgraphics_set_source_rgba(g, 0, 0, 1, 1);
            // The fill ends at x 20, so even in the balanced case, where no clip remains, it
            // cannot reach the bar.
            jgraphics_rectangle_fill_fast(g, 0, 0, 20, 20);
        });
        juce::Image snapshot = component.createComponentSnapshot(component.getLocalBounds());
        expect_places(snapshot, {{"inside every clip", 2, 2, blue},
                                 {"the caller's bar, outside the clips", 44, 20, lime},
                                 {"the bar's far corner", 47, 31, lime}});
    }
}

TEST(JgraphicsPaint, ShapesUnderAScaleOfTwo)
{
    constexpr double pi = 3.14159265358979323846;
    Painted component([](t_jgraphics *g) {
        jgraphics_set_source_rgba(g, 1, 1, 1, 1);
        // A white ground gives the whole picture full alpha, so gaps and cut corners can be
        // checked as opaque white.
        jgraphics_rectangle(g, 0, 0, 160, 120);
        jgraphics_fill(g);
        jgraphics_set_source_rgba(g, 0.2, 0.4, 0.9, 1);
        jgraphics_rectangle_rounded(g, 5, 5, 60, 40, 16, 16);
        jgraphics_fill(g);
        jgraphics_set_source_rgba(g, 0.9, 0.6, 0.1, 1);
        jgraphics_bubble(g, 80, 8, 70, 36, 6, 95, 60, 2, 0.3, 10);
        jgraphics_fill(g);
        jgraphics_set_source_rgba(g, 0.1, 0.6, 0.2, 1);
        jgraphics_set_line_width(g, 3);
        // Angles grow clockwise on screen because y points down: 0 to pi passes through the
        // bottom, (35, 105), which is device pixel (70, 210).
        jgraphics_arc(g, 35, 85, 20, 0, pi);
        jgraphics_stroke(g);
        jgraphics_arc_negative(g, 35, 85, 12, 0, -pi / 2);
        jgraphics_stroke(g);
        // Six on and three off from x 75 puts the first dash at 75 to 81 and the first gap at 81
        // to 84. Device x 155 is user 77.5, in the dash, and 165 is 82.5, in the gap.
        const double dashes[] = {6, 3};
        jgraphics_set_dash(g, dashes, 2, 0);
        jgraphics_set_source_rgba(g, 0.8, 0.1, 0.1, 1);
        jgraphics_set_line_width(g, 2);
        jgraphics_move_to(g, 75, 100);
        jgraphics_line_to(g, 155, 100);
        jgraphics_stroke(g);
    });
    component.transform = juce::AffineTransform::scale(2);
    // This replaces the constructor's 48 by 32, which would cut off most of the doubled drawing.
    // The bar still lands at x 40 to 47, y 0 to 31, so no place below may lie there.
    component.setBounds(0, 0, 320, 240);
    juce::Image snapshot = component.createComponentSnapshot(component.getLocalBounds());
    // Places are device pixels, twice the user coordinates. The cut corner (11, 11) is user (5.5,
    // 5.5), just inside the rectangle's box at (5, 5), so it is white only if the corner is
    // rounded away.
    expect_places(snapshot, {{"rounded rectangle's middle", 70, 50, 0xFF3366E6},
                             {"rounded rectangle's cut corner", 11, 11, 0xFFFFFFFF},
                             {"bubble's body", 230, 40, 0xFFE6991A},
                             {"bubble's arrow", 203, 100, 0xFFE6991A},
                             {"beside the arrow", 230, 110, 0xFFFFFFFF},
                             {"lowest point of the arc", 70, 210, 0xFF1A9933},
                             {"the arc's centre", 70, 170, 0xFFFFFFFF},
                             {"first dash", 155, 200, 0xFFCC1A1A},
                             {"first gap", 165, 200, 0xFFFFFFFF}});
    if (const char *name = std::getenv("ZOL_SNAPSHOT_FILE")) {  // to look at by hand
        juce::File file(name);
        // A juce::FileOutputStream appends to an existing file, so an old picture has to be
        // deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(snapshot, out);
    }
}

}  // namespace jgraphics_paint_test
}  // namespace
