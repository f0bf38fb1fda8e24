// SPDX-License-Identifier: GPL-3.0-or-later
/* Drawing a surface into a context: the scaled call's source and destination rectangles and
   the source colour's alpha as opacity; the unscaled call's corner at the device position of
   user (0, 0) rounded with ties to even, and nothing under an empty clip. Then a real window
   drawing a loaded PNG scaled and unscaled, and the placeholder picture, checked at named
   places of its snapshot (saved as a picture when ZOL_SCREENSHOT names a file). */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "tests/graphics/surfaces/jsurface_fixture.h"
#include "tests/graphics/surfaces/surface_canvas.h"
#include "zol_sysmem.h"

namespace {
namespace jsurface_draw_test {

using namespace jsurface_fixture;

using Canvas = surface_canvas::SurfaceCanvas;

// A 2 x 2 picture: red, green on top; blue, white below.
t_jsurface *quadrants()
{
    // One colour to a pixel, so a wrong source rectangle, a flip or swapped axes show up as a
    // wrong colour name. The caller has to destroy the surface.
    t_jsurface *s = jgraphics_image_surface_create(0, 2, 2);
    jgraphics_image_surface_set_pixel(s, 0, 0, t_jrgba{1, 0, 0, 1});
    jgraphics_image_surface_set_pixel(s, 1, 0, t_jrgba{0, 1, 0, 1});
    jgraphics_image_surface_set_pixel(s, 0, 1, t_jrgba{0, 0, 1, 1});
    jgraphics_image_surface_set_pixel(s, 1, 1, t_jrgba{1, 1, 1, 1});
    return s;
}

std::string name_of(const std::array<int, 4> &p)
{
    // Alpha 0 counts as clear whatever the colour bytes hold. The colours have to match exactly,
    // so a blended pixel is "other" and fails the place that expects a plain colour.
    if (p[3] == 0) return "clear";
    if (p == std::array<int, 4>{255, 0, 0, 255}) return "red";
    if (p == std::array<int, 4>{0, 255, 0, 255}) return "green";
    if (p == std::array<int, 4>{0, 0, 255, 255}) return "blue";
    if (p == std::array<int, 4>{255, 255, 255, 255}) return "white";
    return "other";
}

TEST(JsurfaceDraw, SourceIsScaledIntoTheDestination)
{
    struct Case {
        t_rect src, dst;
        double scale;
        struct {
            int x, y;
            const char *colour;
        } places[3];
    };
    // The third case takes the bottom row into x 4 to 12, y 4 to 8: the colours meet at x = 8, so
    // 5 is blue, 10 is white, and y = 9 lies below. In the fourth the context's scale of 2 turns a
    // destination of 5 into 10 pixels, so the colours meet at 5 and 11 is outside.
    const Case cases[] = {
        {{0, 0, 2, 2}, {0, 0, 10, 10}, 1, {{2, 2, "red"}, {7, 7, "white"}, {12, 2, "clear"}}},
        {{1, 0, 1, 1}, {0, 0, 10, 10}, 1, {{2, 2, "green"}, {8, 8, "green"}, {11, 2, "clear"}}},
        {{0, 1, 2, 1}, {4, 4, 8, 4}, 1, {{5, 5, "blue"}, {10, 5, "white"}, {5, 9, "clear"}}},
        {{0, 0, 2, 2}, {0, 0, 5, 5}, 2, {{2, 2, "red"}, {7, 7, "white"}, {11, 11, "clear"}}},
        // Corners round halves up: 0.5 starts at 1, 1.49 stays at 1.
        {{0, 0, 2, 2}, {0.5, 0.5, 1.0, 1.0}, 1, {{0, 0, "clear"}, {1, 1, "red"}, {2, 2, "clear"}}},
    };
    t_jsurface *picture = quadrants();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dst.x) + " " + std::to_string(c.dst.width) + " scale " +
                     std::to_string(c.scale));
        Canvas canvas(16, 16);
        jgraphics_scale(canvas.g, c.scale, c.scale);
        // Has to be set before the draw. Smoother resampling would blend the four pixels across
        // the enlarged picture, and the places would read "other".
        jsurface_graphics(canvas.surface)->setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        jgraphics_image_surface_draw(canvas.g, picture, c.src, c.dst);
        for (const auto &place : c.places)
            EXPECT_EQ(place.colour, name_of(pixel8(canvas.surface, place.x, place.y)))
                << place.x << ", " << place.y;
    }
    jgraphics_surface_destroy(picture);
}

TEST(JsurfaceDraw, TheSourceAlphaIsTheOpacity)
{
    struct Case {
        double alpha;
        int want;
    };
    // The wanted values are alpha * 255: 0.5 gives 127.5 and 0.25 gives 63.75. The checks allow a
    // difference of 1 for rounding on the way.
    const Case cases[] = {{1.0, 255}, {0.5, 128}, {0.25, 64}, {0.0, 0}};
    t_jsurface *picture = quadrants();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alpha);
        Canvas canvas(4, 4);
        // Just the alpha should matter here; the colour is set to show that it plays no part in
        // the result.
        jgraphics_set_source_rgba(canvas.g, 0.3, 0.6, 0.9, c.alpha);
        // One opaque pixel spread over the whole canvas, so the alpha read back is the opacity
        // alone.
        jgraphics_image_surface_draw(canvas.g, picture, {0, 0, 1, 1}, {0, 0, 4, 4});
        EXPECT_NEAR(c.want, pixel8(canvas.surface, 2, 2)[3], 1);
        // Without clearing, the second draw would land on the first: 0.5 over 0.5 gives 0.75, or
        // 191 instead of 128.
        canvas.surface->image.clear(canvas.surface->image.getBounds());
        jgraphics_image_surface_draw_fast(canvas.g, picture);
        EXPECT_NEAR(c.want, pixel8(canvas.surface, 0, 0)[3], 1);
    }
    jgraphics_surface_destroy(picture);
}

TEST(JsurfaceDraw, FastDrawingRoundsTiesToEven)
{
    struct Case {
        double tx, ty;
        int x, y;
    };
    // A half goes to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2 and 3.5 to 4. Rounding
    // halves up would give 1, 2, 3 and 4, so 0.5 and 2.5 are the cases that tell the rules apart.
    const Case cases[] = {{0.5, 0, 0, 0}, {1.5, 0, 2, 0}, {2.5, 0, 2, 0}, {2.6, 0, 3, 0},
                          {0, 3.5, 0, 4},  {-0.5, 1.4, 0, 1}, {4, 4, 4, 4}};
    t_jsurface *dot = jgraphics_image_surface_create(0, 1, 1);
    jgraphics_image_surface_set_pixel(dot, 0, 0, t_jrgba{1, 0, 0, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.tx) + ", " + std::to_string(c.ty));
        Canvas canvas(8, 8);
        jgraphics_translate(canvas.g, c.tx, c.ty);
        jgraphics_image_surface_draw_fast(canvas.g, dot);
        // -1 is no place on the canvas, so a dot that was not drawn cannot pass for one at 0, 0.
        int found_x = -1, found_y = -1, painted = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (pixel8(canvas.surface, x, y)[3] > 0) {
                    found_x = x;
                    found_y = y;
                    ++painted;
                }
        // Exactly one pixel shows that the dot was moved by whole pixels and not smeared over two.
        EXPECT_EQ(1, painted);
        EXPECT_EQ(c.x, found_x);
        EXPECT_EQ(c.y, found_y);
    }
    jgraphics_surface_destroy(dot);
}

TEST(JsurfaceDraw, NothingUnderAnEmptyClipOrWithoutAnImage)
{
    t_jsurface *picture = quadrants();
    Canvas canvas(8, 8);
    // The clip lies wholly outside the 8 x 8 canvas, so nothing is left to draw into.
    jgraphics_clip(canvas.g, 20, 20, 2, 2);
    jgraphics_image_surface_draw_fast(canvas.g, picture);
    jgraphics_image_surface_draw(canvas.g, picture, {0, 0, 2, 2}, {0, 0, 8, 8});
    juce::Image none;
    // A surface that exists but holds a null image, a different case from the null surface passed
    // further down.
    t_jsurface *empty = jsurface_create_for_image(none);
    Canvas other(8, 8);
    jgraphics_image_surface_draw_fast(other.g, empty);
    jgraphics_image_surface_draw(other.g, empty, {0, 0, 2, 2}, {0, 0, 8, 8});
    jgraphics_image_surface_draw(other.g, nullptr, {0, 0, 2, 2}, {0, 0, 8, 8});
    // With no context there is no canvas to look at: the check is that the call returns.
    jgraphics_image_surface_draw_fast(nullptr, picture);
    for (t_jsurface *s : {canvas.surface, other.surface})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(0, pixel8(s, x, y)[3]) << x << ", " << y;
    jgraphics_surface_destroy(empty);
    jgraphics_surface_destroy(picture);
}

// A window that draws a picture scaled, the same picture unscaled, and the placeholder.
class Gallery final : public juce::Component {
public:
    Gallery(t_jsurface *picture, t_jsurface *placeholder)
        : picture(picture), placeholder(placeholder)
    {
        // An opaque component has to paint its whole area, which the black fill at the start of
        // paint does.
        setOpaque(true);
        setBounds(0, 0, 440, 200);
    }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::black);
        juce::AffineTransform identity;
        // The context is made anew for each paint, because it draws through the g of that paint,
        // and is destroyed before paint returns.
        t_jgraphics *context = jgraphics_create_for_graphics(g, &identity, getWidth(), getHeight());
        if (!context) return;
        // 32 pixels become 160, a factor of 5, so each colour covers 80 pixels: red starts at 10
        // and white at 90.
        jgraphics_image_surface_draw(context, picture, {0, 0, 32, 32}, {10, 10, 160, 160});
        jgraphics_translate(context, 180.5, 10);  // ties to even: lands at 180
        jgraphics_image_surface_draw_fast(context, picture);
        // Translations add up: 180.5 + 39.5 = 220. Taking the half back puts the placeholder on
        // whole pixels, from 220 to 400 across and 10 to 190 down.
        jgraphics_translate(context, 40 - 0.5, 0);
        jgraphics_image_surface_draw(context, placeholder, {0, 0, 512, 512}, {0, 0, 180, 180});
        jgraphics_destroy(context);
    }

private:
    // Borrowed, not owned: the test makes and destroys both surfaces, and the last paint has to
    // come before that.
    t_jsurface *picture, *placeholder;
};

TEST(JsurfaceDraw, AWindowShowsPicturesScaledUnscaledAndThePlaceholder)
{
    // A 32 x 32 picture in four colours, through a PNG file and back.
    t_jsurface *picture = jgraphics_image_surface_create(0, 32, 32);
    picture->image.clear({0, 0, 16, 16}, juce::Colours::red);
    picture->image.clear({16, 0, 16, 16}, juce::Colour(0xFF00FF00));
    picture->image.clear({0, 16, 16, 16}, juce::Colours::blue);
    picture->image.clear({16, 16, 16, 16}, juce::Colours::white);
    {
        char *text = nullptr;
        int32_t length = 0;
        jgraphics_write_image_surface_to_base64(picture, &text, &length);
        // The drawn surface goes before the variable is used again for the loaded one; the text no
        // longer depends on it.
        jgraphics_surface_destroy(picture);
        picture = jgraphics_image_surface_create_from_base64(text, length - 1);  // a loaded PNG
        sysmem_freeptr(text);
    }
    ASSERT_NE(nullptr, picture);
    t_jsurface *placeholder = jgraphics_image_surface_create_from_base64("abcd", 4);
    ASSERT_NE(nullptr, placeholder);
    Gallery gallery(picture, placeholder);
    gallery.setVisible(true);
    // This runs paint at once into an image of the component's own size, so the places below are
    // the coordinates paint uses.
    juce::Image shot = gallery.createComponentSnapshot(gallery.getLocalBounds());
    if (const char *file = std::getenv("ZOL_SCREENSHOT")) {
        juce::File out(file);
        // A JUCE file stream appends to a file that exists, so an old picture would otherwise stay
        // in front of the new one.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
    struct Place {
        const char *name;
        int x, y;
        juce::uint32 want;
    };
    // The unscaled picture covers 180 + 32 and 10 + 32 pixels, so its last column is 211 and its
    // last row 41, while 179 and 42 lie just outside. Those neighbours would catch a corner
    // rounded to 181 or a picture drawn one pixel off.
    const Place places[] = {
        {"scaled top left: red", 30, 30, 0xFFFF0000},
        {"scaled bottom right: white", 150, 150, 0xFFFFFFFF},
        {"left of the scaled picture", 5, 30, 0xFF000000},
        {"unscaled red from 180", 180, 10, 0xFFFF0000},
        {"unscaled green to 211", 211, 10, 0xFF00FF00},
        {"unscaled white to 211, 41", 211, 41, 0xFFFFFFFF},
        {"left of the unscaled picture", 179, 10, 0xFF000000},
        {"below the unscaled picture", 180, 42, 0xFF000000},
        {"placeholder grey inside", 250, 40, 0xFF818181},
        {"placeholder text white", 0, 0, 0},  // found by the search below
    };
    for (const Place &place : places) {
        // A wanted colour of 0 marks an entry that has no fixed place to check.
        if (place.want == 0) continue;
        SCOPED_TRACE(place.name);
        // Compared as text, so a failure prints both colours in readable form.
        EXPECT_EQ(juce::Colour(place.want).toString(), shot.getPixelAt(place.x, place.y).toString());
    }
    // The words have no exact place once 512 pixels are shrunk to 180, so white pixels are counted
    // instead. The search starts at x = 240, to the right of the unscaled picture, whose own white
    // ends at 211 and must not be counted.
    int white = 0;
    for (int y = 10; y < 190; ++y)
        for (int x = 240; x < 420; ++x) white += shot.getPixelAt(x, y) == juce::Colours::white;
    EXPECT_GT(white, 100) << "the placeholder's words";
    jgraphics_surface_destroy(placeholder);
    jgraphics_surface_destroy(picture);
}

}  // namespace jsurface_draw_test
}  // namespace
