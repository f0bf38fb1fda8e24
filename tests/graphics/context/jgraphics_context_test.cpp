// SPDX-License-Identifier: GPL-3.0-or-later
/* Graphics contexts on image surfaces: the private target of a context made on null, who holds
   the target, the saved-state stack (what restore brings back, what it leaves: the path), the
   line settings stored as given, dashes copied as floats and duplicated by a save, the font's
   underline, the one toolkit Graphics a surface shares between its contexts, and the zoomed
   context. Pixels are read back from the surfaces. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "zol_jgraphics.h"

namespace {
namespace jgraphics_context_test {

// Gives up one reference, not necessarily the last: a surface that a context still holds outlives
// the Surface pointer that let go of it.
struct SurfaceFree {
    void operator()(t_jsurface *s) const { jgraphics_surface_destroy(s); }
};
struct ContextFree {
    void operator()(t_jgraphics *g) const { jgraphics_destroy(g); }
};
using Surface = std::unique_ptr<t_jsurface, SurfaceFree>;
using Context = std::unique_ptr<t_jgraphics, ContextFree>;

double alpha_at(t_jsurface *s, int x, int y)
{
    double rgba[4] = {-1, -1, -1, -1};
    jgraphics_image_surface_get_pixel(s, x, y, rgba);
    return rgba[3];
}

// A state can hold a negative dash_count with no array behind it, so both are checked before the
// pointer range is formed; an end before its start would be undefined behaviour.
std::vector<float> dashes_of(t_jgraphics *g)
{
    const t_jgraphics_state *state = g->state;
    if (!state->dashes || state->dash_count <= 0) return {};
    return {state->dashes.get(), state->dashes.get() + state->dash_count};
}

TEST(JgraphicsContext, NullTargetIsAPrivateTransparentPixelThatGoesWithTheContext)
{
    Context g(jgraphics_create(nullptr));
    ASSERT_NE(nullptr, g);
    t_jsurface *target = jgraphics_get_target(g.get());
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(1, jgraphics_image_surface_get_width(target));
    EXPECT_EQ(1, jgraphics_image_surface_get_height(target));
    EXPECT_EQ(juce::Image::ARGB, target->image.getFormat());
    EXPECT_EQ(0.0, alpha_at(target, 0, 0));
    // A juce::Image copy shares the pixel data and adds a reference to it. That handle is what can
    // still be looked at after the reset, when target dangles.
    juce::Image pixels = target->image;
    g.reset();
    EXPECT_EQ(1, pixels.getReferenceCount());  // the surface went with the context
}

TEST(JgraphicsContext, TheTargetOutlivesAContextWithUnrestoredSaves)
{
    Surface s(jgraphics_image_surface_create(0, 4, 4));
    {
        Context g(jgraphics_create(s.get()));
        // Counted after the context is made, so it covers the caller's reference and what the new
        // context took. Later counts are compared with it, not with a fixed number.
        int held = s->references;
        EXPECT_EQ(s.get(), jgraphics_get_target(g.get()));
        EXPECT_EQ(held, s->references);  // get_target adds no reference
        EXPECT_EQ(g.get(), jgraphics_reference(g.get()));
        jgraphics_destroy(g.get());      // one of two references: still usable
        // Neither save is restored before the block ends. Destroying the context therefore has to
        // release what the two stacked states hold as well as the current one, or the count after
        // the block stays above 1.
        jgraphics_save(g.get());
        jgraphics_set_line_width(g.get(), 3);
        jgraphics_save(g.get());
        // The temporary vector dies at the end of this statement, so the call must copy the
        // lengths and not keep the pointer.
        jgraphics_set_dash(g.get(), std::vector<double>{2, 1}.data(), 2, 0);
        EXPECT_GT(s->references, held);  // each saved state holds the surface too
    }
    EXPECT_EQ(1, s->references);  // only the caller's is left
    // A second context must still be able to paint here, which shows that the first one took
    // neither the pixels nor the surface's drawing state with it.
    Context again(jgraphics_create(s.get()));
    jgraphics_set_source_rgba(again.get(), 1, 0, 0, 1);
    jgraphics_rectangle_fill_fast(again.get(), 0, 0, 4, 4);
    EXPECT_EQ(1.0, alpha_at(s.get(), 2, 2));
}

TEST(JgraphicsContext, RestoreBringsBackTheLineWidthButKeepsThePath)
{
    Surface s(jgraphics_image_surface_create(0, 20, 20));
    Context g(jgraphics_create(s.get()));
    // The save comes before both the width and the path are set, so a path kept with the state
    // would be empty after the restore and the fill would leave pixel (3, 3) transparent. The
    // slanted edge runs along x + y = 20: pixel (3, 3) lies well below that sum, (17, 17) well
    // above it.
    jgraphics_save(g.get());
    jgraphics_set_line_width(g.get(), 5);
    jgraphics_move_to(g.get(), 0, 0);
    jgraphics_line_to(g.get(), 20, 0);
    jgraphics_line_to(g.get(), 0, 20);
    jgraphics_close_path(g.get());
    jgraphics_restore(g.get());
    EXPECT_EQ(1.0, jgraphics_get_line_width(g.get()));
    jgraphics_fill(g.get());
    EXPECT_EQ(1.0, alpha_at(s.get(), 3, 3));   // inside the triangle made between the two
    EXPECT_EQ(0.0, alpha_at(s.get(), 17, 17));  // outside it
}

TEST(JgraphicsContext, SettersStoreAsGivenAndRestoreWithoutASaveChangesNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double width;
        int32_t cap, join, rule;
    };
    // Widths below zero or infinite, and caps, joins and rules outside the usual few values, must
    // come back unchanged: the setters do not clamp. Any correction for drawing has to happen when
    // the path is stroked or filled.
    const Case cases[] = {
        {1.0, 0, 0, 0}, {2.5, 1, 1, 1}, {0.0, 2, 2, 7}, {-3.0, 3, -1, -1}, {inf, 1 << 20, 9, 2},
    };
    Context g(jgraphics_create(nullptr));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.cap));
        jgraphics_set_line_width(g.get(), c.width);
        jgraphics_set_line_cap(g.get(), c.cap);
        jgraphics_set_line_join(g.get(), c.join);
        jgraphics_set_fill_rule(g.get(), c.rule);
        // The first pass reads what was just set and then restores on an empty stack; the second
        // reads again. A restore that fell back to defaults would turn the width 2.5 into 1 and
        // fail there.
        for (int pass = 0; pass < 2; ++pass) {  // before and after a restore with nothing saved
            EXPECT_EQ(c.width, jgraphics_get_line_width(g.get()));
            EXPECT_EQ(c.cap, jgraphics_get_line_cap(g.get()));
            EXPECT_EQ(c.join, jgraphics_get_line_join(g.get()));
            EXPECT_EQ(c.rule, jgraphics_get_fill_rule(g.get()));
            jgraphics_restore(g.get());
        }
    }
    // Null contexts: setters ignored, getters 0.
    jgraphics_set_line_width(nullptr, 4);
    EXPECT_EQ(0.0, jgraphics_get_line_width(nullptr));
    EXPECT_EQ(0, jgraphics_get_line_cap(nullptr));
    jgraphics_save(nullptr);
    jgraphics_restore(nullptr);
    jgraphics_destroy(nullptr);
    EXPECT_EQ(nullptr, jgraphics_get_target(nullptr));
}

TEST(JgraphicsContext, SaveAndRestoreTheStateTheyCover)
{
    // Two levels are traced. The outer save holds width 2, cap 1 and dashes 4, 2; the inner one
    // holds width 7 and the dash 9. Clearing the dashes and restoring once must give 9 back, and
    // restoring again must give 4, 2.
    Context g(jgraphics_create(nullptr));
    jgraphics_set_line_width(g.get(), 2);
    jgraphics_set_line_cap(g.get(), 1);
    jgraphics_set_dash(g.get(), std::vector<double>{4, 2}.data(), 2, 1.5);
    jgraphics_save(g.get());
    jgraphics_set_line_width(g.get(), 7);
    jgraphics_set_line_cap(g.get(), 2);
    jgraphics_set_line_join(g.get(), 1);
    jgraphics_set_fill_rule(g.get(), 1);
    jgraphics_set_underline(g.get(), 1);
    jgraphics_set_dash(g.get(), std::vector<double>{9}.data(), 1, 0);
    jgraphics_translate(g.get(), 5, 5);
    jgraphics_save(g.get());
    // The array is reached through a pointer in the state, so a save that shared it would lose the
    // 9 here, along with the current dashes.
    jgraphics_set_dash(g.get(), nullptr, 0, 0);
    jgraphics_restore(g.get());
    EXPECT_EQ(std::vector<float>{9.0f}, dashes_of(g.get()));
    jgraphics_restore(g.get());
    EXPECT_EQ(2.0, jgraphics_get_line_width(g.get()));
    EXPECT_EQ(1, jgraphics_get_line_cap(g.get()));
    // Join and fill rule were not set before the outer save, so the zeros here are the values a
    // new context starts with.
    EXPECT_EQ(0, jgraphics_get_line_join(g.get()));
    EXPECT_EQ(0, jgraphics_get_fill_rule(g.get()));
    EXPECT_FALSE(g->state->font.font.isUnderlined());
    EXPECT_EQ((std::vector<float>{4.0f, 2.0f}), dashes_of(g.get()));  // a copy, not the 9
    EXPECT_EQ(1.5, g->state->dash_offset);
    // The translation by 5 was made after the outer save. Had it survived the restore, the user
    // origin would map to x = 5.
    double x = 0, y = 0;
    jgraphics_user_to_device(g.get(), &x, &y);
    EXPECT_EQ(0.0, x);
}

TEST(JgraphicsContext, DashesAreCopiedAsFloats)
{
    // Each double is narrowed to the nearest float, so 0.1 compares equal to 0.1f exactly and the
    // lists can be compared without a tolerance.
    const std::vector<double> tenth{0.1, 2.0, 1e-3};
    struct Case {
        const char *name;
        const double *dashes;
        int32_t count;
        double offset;
        std::vector<float> want;
        int32_t want_count;
    };
    // The stored count is listed apart from the lengths because the two can disagree: a count of
    // -2 is kept as -2 with no array, while a null pointer with count 2 is stored as 0. The offset
    // is kept in all five cases, even when there is nothing to dash.
    const Case cases[] = {
        {"three", tenth.data(), 3, 3.0, {0.1f, 2.0f, 0.001f}, 3},
        {"first two of them", tenth.data(), 2, -1.0, {0.1f, 2.0f}, 2},
        {"none", tenth.data(), 0, 4.0, {}, 0},
        {"negative count", tenth.data(), -2, 0.5, {}, -2},
        {"null lengths", nullptr, 2, 6.0, {}, 0},
    };
    Context g(jgraphics_create(nullptr));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Four lengths are put in first, so a call that ignored its input would leave the sevens
        // behind and show up as a mismatch.
        jgraphics_set_dash(g.get(), std::vector<double>{7, 7, 7, 7}.data(), 4, 0);  // replaced
        jgraphics_set_dash(g.get(), c.dashes, c.count, c.offset);
        EXPECT_EQ(c.want, dashes_of(g.get()));
        EXPECT_EQ(c.want_count, g->state->dash_count);
        EXPECT_EQ(c.want.empty(), g->state->dashes == nullptr);
        EXPECT_EQ(c.offset, g->state->dash_offset);
    }
    jgraphics_set_dash(nullptr, tenth.data(), 3, 0);
}

TEST(JgraphicsContext, DashesSetAfterASaveAreGoneAfterTheRestore)
{
    Context g(jgraphics_create(nullptr));
    // The saved state has no dashes, so the restore must bring back an absence: the array, its
    // count and its offset all have to be cleared, not just overwritten when the saved state has
    // some.
    jgraphics_save(g.get());
    jgraphics_set_dash(g.get(), std::vector<double>{3, 1}.data(), 2, 2);
    jgraphics_restore(g.get());
    EXPECT_TRUE(dashes_of(g.get()).empty());
    EXPECT_EQ(0, g->state->dash_count);
    EXPECT_EQ(0.0, g->state->dash_offset);
}

TEST(JgraphicsContext, UnderlineSetsTheStateFontsFlag)
{
    Context g(jgraphics_create(nullptr));
    // A flag other than 0 turns the underline on, negative ones included. The zeros that follow 1
    // and -1 check that it can be turned off again.
    for (int32_t flag : {1, 0, 5, -1, 0}) {
        jgraphics_set_underline(g.get(), flag);
        EXPECT_EQ(flag != 0, g->state->font.font.isUnderlined()) << flag;
    }
}

TEST(JgraphicsContext, ContextsOnOneSurfaceShareItsGraphics)
{
    Surface s(jgraphics_image_surface_create(0, 8, 8));
    Context first(jgraphics_create(s.get()));
    Context second(jgraphics_create_zoomed(s.get(), 2));
    ASSERT_NE(nullptr, jgraphics_toolkit(first.get()));
    EXPECT_EQ(jgraphics_toolkit(first.get()), jgraphics_toolkit(second.get()));
    EXPECT_EQ(s->graphics, jgraphics_toolkit(first.get()));
    // The Graphics is marked as belonging to the surface, so destroying one context must not take
    // it away from the other.
    EXPECT_EQ(1, s->owns_graphics);
    // The toolkit clip one context narrows holds for the other: it is the same Graphics.
    jgraphics_toolkit(first.get())->reduceClipRegion(0, 0, 2, 2);
    // Even without the zoom the 4 x 4 rectangle would cover pixel (2, 2), so its alpha of 0 comes
    // from the clip set through the first context.
    jgraphics_set_source_rgba(second.get(), 0, 0, 1, 1);
    jgraphics_rectangle_fill_fast(second.get(), 0, 0, 4, 4);
    EXPECT_EQ(1.0, alpha_at(s.get(), 0, 0));
    EXPECT_EQ(0.0, alpha_at(s.get(), 2, 2));
    EXPECT_EQ(0.0, alpha_at(s.get(), 7, 7));
}

TEST(JgraphicsContext, AZoomedContextDrawsLargerWithAnIdentityUserTransform)
{
    struct Case {
        double zoom;
        int inside, outside;  // the last pixel of the 10 x 10 user square, and the next
    };
    // Ten user units at zoom 2 make 20 device pixels, 0 to 19, so pixel 20 is the first one
    // outside. The 40 pixel surface leaves room for zoom 3, whose outside pixel is 30.
    for (const Case &c : {Case{2, 19, 20}, Case{3, 29, 30}, Case{1, 9, 10}}) {
        SCOPED_TRACE(c.zoom);
        Surface s(jgraphics_image_surface_create(0, 40, 40));
        Context g(jgraphics_create_zoomed(s.get(), c.zoom));
        // Filled with -1 so that a field the call failed to write cannot pass for part of the
        // identity. The zoom is kept apart from this matrix: code that reads it back does not see
        // the scale it draws at.
        t_jmatrix m{-1, -1, -1, -1, -1, -1};
        jgraphics_get_matrix(g.get(), &m);
        EXPECT_EQ(1.0, m.xx);
        EXPECT_EQ(0.0, m.yx);
        EXPECT_EQ(0.0, m.xy);
        EXPECT_EQ(1.0, m.yy);
        EXPECT_EQ(0.0, m.x0);
        EXPECT_EQ(0.0, m.y0);
        jgraphics_rectangle(g.get(), 0, 0, 10, 10);
        jgraphics_fill(g.get());
        EXPECT_EQ(1.0, alpha_at(s.get(), 0, 0));
        EXPECT_EQ(1.0, alpha_at(s.get(), c.inside, c.inside));
        EXPECT_EQ(0.0, alpha_at(s.get(), c.outside, c.inside));
        EXPECT_EQ(0.0, alpha_at(s.get(), c.inside, c.outside));
    }
}

}  // namespace jgraphics_context_test
}  // namespace
