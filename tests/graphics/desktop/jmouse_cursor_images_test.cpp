// SPDX-License-Identifier: GPL-3.0-or-later
/* The cursors drawn by the runtime itself: each image read back at named places (clear around
   the shape, a dark outline, a light face) and its hot spot where the user points with it. */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/desktop/jmouse_cursor_images_internal.h"

namespace {
namespace jmouse_cursor_images_test {

enum class Look { clear, dark, light, drawn };

const char *name(Look look)
{
    switch (look) {
    case Look::clear: return "clear";
    case Look::dark: return "dark";
    case Look::light: return "light";
    case Look::drawn: return "drawn";
    }
    return "?";
}

// Whether a pixel looks as wanted; "drawn" is anything not fully clear (an edge's blend).
bool looks(juce::Colour pixel, Look want)
{
    switch (want) {
    case Look::clear: return pixel.getAlpha() == 0;
    case Look::dark: return pixel.getAlpha() == 255 && pixel.getBrightness() < 0.2f;
    case Look::light: return pixel.getAlpha() == 255 && pixel.getBrightness() > 0.9f;
    case Look::drawn: return pixel.getAlpha() > 0;
    }
    return false;
}

struct Place {
    const char *name;
    juce::Point<int> at;
    Look want;
};

struct Case {
    const char *name;
    DrawnCursor (*draw)();
    juce::Point<int> hotspot;
    std::vector<Place> places;
};

TEST(DrawnCursors, ImagesShowTheirShapesAndPointFromTheHotSpot)
{
    const Case cases[] = {
        {"copying",
         jmouse_cursor_copying,
         {1, 1},
         {
             {"the arrow's tip", {1, 1}, Look::drawn},
             {"the arrow's body", {3, 9}, Look::light},
             {"the arrow's left edge", {1, 9}, Look::dark},
             {"the badge", {17, 17}, Look::dark},
             {"the plus across", {19, 21}, Look::light},
             {"the plus down", {21, 19}, Look::light},
             {"beside the arrow", {12, 3}, Look::clear},
             {"below the arrow", {2, 29}, Look::clear},
             {"the far corner", {31, 31}, Look::clear},
         }},
        {"dragging hand",
         jmouse_cursor_draggingHand,
         {16, 16},
         {
             {"the palm", {16, 16}, Look::light},
             {"the heel of the hand", {16, 23}, Look::dark},
             {"a knuckle", {10, 9}, Look::light},
             {"a gap between knuckles", {12, 10}, Look::dark},
             {"the thumb", {7, 15}, Look::light},
             {"above the fingers", {16, 2}, Look::clear},
             {"the near corner", {0, 0}, Look::clear},
             {"the far corner", {31, 31}, Look::clear},
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DrawnCursor cursor = c.draw();
        ASSERT_TRUE(cursor.image.isValid());
        EXPECT_EQ(juce::Image::ARGB, cursor.image.getFormat());
        EXPECT_EQ(c.hotspot.toString(), cursor.hotspot.toString());
        EXPECT_TRUE(cursor.image.getBounds().contains(cursor.hotspot));
        for (const Place &p : c.places) {
            SCOPED_TRACE(p.name);
            const juce::Colour pixel = cursor.image.getPixelAt(p.at.x, p.at.y);
            EXPECT_TRUE(looks(pixel, p.want))
                << "want " << name(p.want) << ", found " << pixel.toDisplayString(true);
        }
    }
}

// Each call draws a fresh image: nothing is kept that could outlive the toolkit.
TEST(DrawnCursors, EachCallDrawsItsOwnImage)
{
    for (DrawnCursor (*draw)() : {jmouse_cursor_copying, jmouse_cursor_draggingHand}) {
        const DrawnCursor first = draw(), second = draw();
        EXPECT_NE(first.image, second.image);
        EXPECT_EQ(first.image.getPixelAt(16, 16), second.image.getPixelAt(16, 16));
    }
}

}  // namespace jmouse_cursor_images_test
}  // namespace
