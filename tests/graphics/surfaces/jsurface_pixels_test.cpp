// SPDX-License-Identifier: GPL-3.0-or-later
/* Pixel access on image surfaces: reading and writing single pixels (premultiplied by the
   toolkit, read back plain), clearing, scrolling and the uncovered strip it reports, locks
   clipped to the image with one lock a surface, and the device offset moving the Graphics
   origin by the rounded change. Null surfaces and surfaces without an image answer nothing. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpath_internal.h"
#include "tests/graphics/surfaces/jsurface_fixture.h"

namespace {
namespace jsurface_pixels_test {

using namespace jsurface_fixture;

// Owns one surface for the length of a scope, so a failed ASSERT that returns early still destroys
// it. Copying is disabled because two owners would destroy the same surface twice.
struct Surface {
    explicit Surface(int32_t format = 0, int w = 8, int h = 8)
        : s(jgraphics_image_surface_create(format, w, h))
    {
    }
    ~Surface() { jgraphics_surface_destroy(s); }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    t_jsurface *s;
};

// Writes through the toolkit's image directly, so the starting picture does not depend on the
// surface functions being tested.
void fill(t_jsurface *s, juce::Colour colour)
{
    s->image.clear(s->image.getBounds(), colour);
}

TEST(JsurfacePixels, OutsideTheImageReadsAsZero)
{
    Surface surface(0, 4, 3);
    fill(surface.s, juce::Colours::white);
    struct Case {
        int x, y;
        bool inside;
    };
    // In a 4 by 3 image x runs from 0 to 3 and y from 0 to 2, so (4, 0) and (0, 3) are one step
    // too far and (3, 2) is the last pixel inside.
    const Case cases[] = {{-1, 0, false}, {0, -1, false}, {4, 0, false}, {0, 3, false},
                          {3, 2, true},   {0, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        std::array<int, 4> want = c.inside ? std::array<int, 4>{255, 255, 255, 255}
                                           : std::array<int, 4>{0, 0, 0, 0};
        EXPECT_EQ(want, pixel8(surface.s, c.x, c.y));
    }
    // pixel8 fills its buffer with -1 before the call, which would come out as -254. Getting zeros
    // therefore shows that the null surface still had its outputs written.
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), pixel8(nullptr, 0, 0));
}

TEST(JsurfacePixels, SetPixelIsReadBackPlain)
{
    struct Case {
        int32_t format;
        t_jrgba colour;
        std::array<int, 4> want;
    };
    // Half alpha is 127.5, stored as 128, and dividing the premultiplied red by it gives 255
    // again. With alpha 0 the premultiplied channels are all 0, so the white cannot be recovered
    // and reads as zeros.
    const Case cases[] = {
        {0, {1, 0, 0, 0.5}, {255, 0, 0, 128}},
        {0, {0.2, 0.4, 0.6, 1}, {51, 102, 153, 255}},
        {0, {1, 1, 1, 0}, {0, 0, 0, 0}},
        {1, {0.2, 0.4, 0.6, 0.5}, {51, 102, 153, 255}},  // no alpha to keep or fade by
        {0, {2, -1, 0, 1}, {255, 0, 0, 255}},             // clamped when packed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " alpha " + std::to_string(c.colour.alpha));
        Surface surface(c.format, 3, 3);
        jgraphics_image_surface_set_pixel(surface.s, 1, 2, c.colour);
        std::array<int, 4> got = pixel8(surface.s, 1, 2);
        // Premultiplying to 8 bits and dividing again can lose a little, hence the tolerance of 2.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.want[i], got[i], 2) << "channel " << i;
        // The neighbour check needs an alpha channel: in format 1 an untouched pixel would read as
        // opaque, not as four zeros.
        if (c.format == 0) {
            EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), pixel8(surface.s, 2, 2));
        }
    }
    Surface surface(0, 3, 3);
    // Both columns lie just outside the 3 pixel row, and the writes must leave the whole row
    // transparent.
    for (int x : {-1, 3})
        jgraphics_image_surface_set_pixel(surface.s, x, 0, t_jrgba{1, 1, 1, 1});
    for (int x = 0; x < 3; ++x) EXPECT_EQ(0, pixel8(surface.s, x, 0)[3]) << x;
    jgraphics_image_surface_set_pixel(nullptr, 0, 0, t_jrgba{1, 1, 1, 1});
}

TEST(JsurfacePixels, ClearingIsClippedToTheImage)
{
    struct Case {
        int x, y, w, h;
        int cleared;  // pixels of the 4 x 4 image that become transparent
    };
    // The rectangle at (-2, -2) of size 3 by 3 covers -2 to 0 on both axes, so only pixel (0, 0)
    // is cleared. The one at (3, 3) reaches only the last pixel, and a negative width clears
    // nothing.
    const Case cases[] = {{0, 0, 4, 4, 16}, {1, 1, 2, 2, 4},  {-2, -2, 3, 3, 1},
                          {3, 3, 10, 10, 1}, {4, 0, 2, 2, 0}, {0, 0, -1, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " +
                     std::to_string(c.w) + "x" + std::to_string(c.h));
        Surface surface(0, 4, 4);
        fill(surface.s, juce::Colours::green);
        jgraphics_image_surface_clear(surface.s, c.x, c.y, c.w, c.h);
        // The fill was opaque, so the pixels with alpha 0 are exactly the ones the call cleared.
        int cleared = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) cleared += pixel8(surface.s, x, y)[3] == 0;
        EXPECT_EQ(c.cleared, cleared);
    }
    jgraphics_image_surface_clear(nullptr, 0, 0, 1, 1);
}

// The bounds of each rectangle of a path made of rectangles, in order.
std::vector<juce::Rectangle<float>> rectangles(const t_jpath *path)
{
    // Collects the points of one subpath at a time and turns them into a bounding box, so neither
    // the starting corner nor the winding direction matters. Curves and close elements add no
    // points, which is why this suits only paths made of straight-edged rectangles.
    std::vector<juce::Rectangle<float>> found;
    juce::Path::Iterator it(path->path);
    std::vector<juce::Point<float>> corners;
    auto flush = [&] {
        // The first subpath start arrives before any corner is collected; without this test
        // front() would be called on an empty vector. It also makes an empty path give an empty
        // list.
        if (corners.empty()) return;
        float left = corners.front().x, right = left, top = corners.front().y, bottom = top;
        for (auto p : corners) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        found.push_back({left, top, right - left, bottom - top});
        corners.clear();
    };
    while (it.next()) {
        if (it.elementType == juce::Path::Iterator::startNewSubPath) flush();
        if (it.elementType == juce::Path::Iterator::startNewSubPath ||
            it.elementType == juce::Path::Iterator::lineTo)
            corners.push_back({it.x1, it.y1});
    }
    // No further subpath start follows the last rectangle, so it has to be flushed here.
    flush();
    return found;
}

TEST(JsurfacePixels, ScrollingReportsTheUncoveredPart)
{
    struct Case {
        int x, y, w, h, dx, dy;
        std::vector<juce::Rectangle<float>> exposed;
    };
    // A diagonal move gives two strips that do not overlap. For (10, 20) the left strip is 10 by
    // 100 and the top one starts at x 10 with size 90 by 20: 1000 + 1800 = 2800 pixels, which is
    // the 10000 of the area less the 90 by 80 still covered. A move of 100 across a 50 wide area
    // uncovers all of it.
    const Case cases[] = {
        {0, 0, 100, 100, 10, 0, {{0, 0, 10, 100}}},
        {0, 0, 100, 100, 0, -20, {{0, 80, 100, 20}}},
        {0, 0, 100, 100, 0, 0, {}},
        {10, 10, 50, 50, 100, 0, {{10, 10, 50, 50}}},
        {0, 0, 100, 100, -30, 0, {{70, 0, 30, 100}}},
        {0, 0, 100, 100, 10, 20, {{0, 0, 10, 100}, {10, 0, 90, 20}}},
        {0, 0, 100, 100, -10, -20, {{90, 0, 10, 100}, {0, 80, 90, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Surface surface(0, 100, 100);
        t_jpath *exposed = nullptr;
        jgraphics_image_surface_scroll(surface.s, c.x, c.y, c.w, c.h, c.dx, c.dy, &exposed);
        // A move of (0, 0) must still hand back a path, only an empty one. The path belongs to the
        // caller, who destroys it below.
        ASSERT_NE(nullptr, exposed);
        std::vector<juce::Rectangle<float>> got = rectangles(exposed);
        EXPECT_EQ(c.exposed.size(), got.size());
        // The size check above does not stop the test, so the loop is bounded by both lists.
        for (size_t i = 0; i < got.size() && i < c.exposed.size(); ++i)
            EXPECT_EQ(c.exposed[i].toString(), got[i].toString()) << i;
        jgraphics_path_destroy(exposed);
    }
}

TEST(JsurfacePixels, ScrollingMovesThePixels)
{
    Surface surface(0, 6, 1);
    // Red rises by 51 a pixel: 0, 51, 102, 153, 204, 255. After the move by 2, pixel 2 holds the 0
    // from pixel 0 instead of its own 102, and pixel 5 holds the 153 from pixel 3.
    for (int x = 0; x < 6; ++x)
        jgraphics_image_surface_set_pixel(surface.s, x, 0, t_jrgba{x / 5.0, 0, 0, 1});
    jgraphics_image_surface_scroll(surface.s, 0, 0, 6, 1, 2, 0, nullptr);
    EXPECT_EQ(0, pixel8(surface.s, 2, 0)[0]);
    EXPECT_EQ(pixel8(surface.s, 5, 0)[0], 153);  // what was at 3
    jgraphics_image_surface_scroll(surface.s, 0, 0, 6, 1, -10, 0, nullptr);  // all off the image
    jgraphics_image_surface_scroll(nullptr, 0, 0, 6, 1, 1, 0, nullptr);
}

TEST(JsurfacePixels, LocksAreClippedAndOneASurface)
{
    Surface surface(0, 4, 4);
    struct Case {
        int x, y, w, h;
        bool locked;
        int first_x, first_y;
    };
    // first_x and first_y name the image pixel the returned pointer must address. The lock at (-3,
    // -3) of size 5 by 5 is cut to pixels 0 to 1 on both axes, so its data starts at (0, 0).
    const Case cases[] = {{0, 0, 4, 4, true, 0, 0},  {2, 1, 1, 1, true, 2, 1},
                          {-3, -3, 5, 5, true, 0, 0}, {4, 4, 1, 1, false, 0, 0},
                          {1, 1, 0, 3, false, 0, 0},  {0, 0, -2, 2, false, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        int32_t line = 0, pixel = 0;
        unsigned char *data = jgraphics_image_surface_lockpixels(surface.s, c.x, c.y, c.w, c.h,
                                                                 &line, &pixel);
        EXPECT_EQ(c.locked, data != nullptr);
        if (!data) continue;
        EXPECT_EQ(4, pixel);
        // Four pixels of 4 bytes need 16 bytes; the toolkit may pad a row, so more is accepted.
        // The 1 by 1 lock reports the full row step too.
        EXPECT_GE(line, 16);
        // Setting all four bytes makes the result independent of the channel order in memory.
        data[0] = data[1] = data[2] = data[3] = 255;  // a white pixel at the lock's corner
        jgraphics_image_surface_unlockpixels(surface.s, data);
        EXPECT_EQ(255, pixel8(surface.s, c.first_x, c.first_y)[3]);
        // Wipes the white pixel, as a later case that checks the same corner would otherwise pass
        // on what this one left behind.
        jgraphics_image_surface_clear(surface.s, 0, 0, 4, 4);
    }
    // A second lock ends the first: the surface holds only the latest.
    const unsigned char *first =
        jgraphics_image_surface_lockpixels_readonly(surface.s, 0, 0, 4, 4, nullptr, nullptr);
    ASSERT_NE(nullptr, first);
    juce::Image::BitmapData *kept = surface.s->pixel_lock.get();
    const unsigned char *second =
        jgraphics_image_surface_lockpixels_readonly(surface.s, 1, 0, 1, 1, nullptr, nullptr);
    // The second lock starts one pixel further right in the same memory, and an ARGB pixel takes 4
    // bytes.
    EXPECT_EQ(first + 4, second);
    EXPECT_NE(nullptr, surface.s->pixel_lock.get());
    // The first lock was 4 wide, so a width of 1 shows the stored lock is the second one.
    EXPECT_EQ(1, surface.s->pixel_lock->width);
    (void)kept;
    jgraphics_image_surface_unlockpixels_readonly(surface.s, second);
    EXPECT_EQ(nullptr, surface.s->pixel_lock.get());
    EXPECT_EQ(nullptr, jgraphics_image_surface_lockpixels(nullptr, 0, 0, 1, 1, nullptr, nullptr));
}

TEST(JsurfacePixels, NoImageAnswersNothing)
{
    // A default-constructed juce::Image is a null image with no pixels, yet a surface is still
    // created around it.
    juce::Image blank;
    juce::Graphics *none = nullptr;
    (void)none;
    t_jsurface *s = jsurface_create_for_image(blank);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0, jgraphics_image_surface_get_width(s));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), pixel8(s, 0, 0));
    EXPECT_EQ(nullptr, jgraphics_image_surface_lockpixels(s, 0, 0, 1, 1, nullptr, nullptr));
    jgraphics_image_surface_set_pixel(s, 0, 0, t_jrgba{1, 1, 1, 1});
    jgraphics_image_surface_clear(s, 0, 0, 1, 1);
    t_jpath *exposed = nullptr;
    jgraphics_image_surface_scroll(s, 0, 0, 1, 1, 1, 1, &exposed);
    // Unlike a scroll on a real image, which gives a path even when nothing moved, this one leaves
    // the pointer null, so there is nothing to destroy.
    EXPECT_EQ(nullptr, exposed);
    jgraphics_surface_destroy(s);
}

TEST(JsurfacePixels, DeviceOffsetMovesTheOriginByTheRoundedChange)
{
    struct Case {
        double x, y;
        int origin_x, origin_y;  // where user (0, 0) lands after the change from (0, 0)
    };
    // Halves round upwards, towards positive infinity: 1.5 gives 2 and 0.5 gives 1, but -1.5 gives
    // -1 and -2.5 gives -2.
    const Case cases[] = {{0, 0, 0, 0}, {2, 3, 2, 3}, {1.5, 0.5, 2, 1}, {1.4, -1.5, 1, -1},
                          {-2.5, 0, -2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Surface surface(0, 8, 8);
        // Fetched before the offset is set, so the test sees the origin move on a Graphics that
        // already exists.
        juce::Graphics *graphics = jsurface_graphics(surface.s);
        ASSERT_NE(nullptr, graphics);
        jgraphics_surface_set_device_offset(surface.s, c.x, c.y);
        double x = -1, y = -1;
        jgraphics_surface_get_device_offset(surface.s, &x, &y);
        // The offset is read back as it was given, with its fraction; rounding affects only the
        // origin.
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
        graphics->setColour(juce::Colours::white);
        // Drawing at (4, 4) keeps the shifted pixel inside the 8 by 8 image for negative offsets
        // as well: an offset of (2, 3) lands on (6, 7), and (-2.5, 0) on (2, 4).
        graphics->fillRect(4, 4, 1, 1);
        EXPECT_EQ(255, pixel8(surface.s, 4 + c.origin_x, 4 + c.origin_y)[3]);
    }
    // The origin moves by the change, not to the offset.
    Surface surface(0, 8, 8);
    juce::Graphics *graphics = jsurface_graphics(surface.s);
    jgraphics_surface_set_device_offset(surface.s, 1, 0);
    // Going from 1 to 3 shifts the origin by 2, which ends at 3. Adding the full offset each time
    // would put the pixel at 4.
    jgraphics_surface_set_device_offset(surface.s, 3, 0);
    graphics->setColour(juce::Colours::white);
    graphics->fillRect(0, 0, 1, 1);
    EXPECT_EQ(255, pixel8(surface.s, 3, 0)[3]);
    // Either output pointer may be null, and a null surface is accepted when setting.
    jgraphics_surface_get_device_offset(surface.s, nullptr, nullptr);
    jgraphics_surface_set_device_offset(nullptr, 1, 1);
}

}  // namespace jsurface_pixels_test
}  // namespace
