// SPDX-License-Identifier: GPL-3.0-or-later
/* Text as a component paints it: a grid of nine layouts, one per justification, a cut line, a
   line ending in an ellipsis and two texts drawn one after the other at the current point.
   Pixels come from a snapshot of the component; where the ink of each cell lies is checked
   against its justification. With ZOL_TEXT_GALLERY_PNG set, the snapshot is also written
   there as a PNG to look at. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "graphics/context/jgraphics_toolkit.h"
#include "support/font_caches.h"
#include "zol_jfont.h"

namespace {
namespace text_gallery_test {

// Draws a fixed picture through the jgraphics calls inside a component's paint, then reads the
// pixels back. The test makes a Gallery, whose snapshot runs paint once, and searches areas of
// that image with ink and one of three colour predicates. Paint and test share cell and the
// justifications table, so a cell is checked exactly where it was drawn. The lines under the grid
// have their positions written out in both places, so moving one means changing both.
constexpr int cell_w = 100, cell_h = 50, gap = 10;
// Bit sums: 1 left, 2 right, 4 centred across, 8 top, 16 bottom, 32 centred down. So 36 is 32 + 4,
// the middle of the cell, and the table runs in reading order.
constexpr int justifications[9] = {9, 12, 10, 33, 36, 34, 17, 20, 18};

juce::Rectangle<int> cell(int i)
{
    // Cell 5 is column 2, row 1: x 10 + 2 * 110 = 230, y 10 + 1 * 60 = 70.
    return {gap + (i % 3) * (cell_w + gap), gap + (i / 3) * (cell_h + gap), cell_w, cell_h};
}

class Gallery final : public juce::Component {
public:
    Gallery() { setBounds(0, 0, 3 * (cell_w + gap) + gap, 290); }
    void paint(juce::Graphics &graphics) override
    {
        graphics.fillAll(juce::Colours::white);
        t_jgraphics *g = jgraphics_create_for_graphics(graphics, nullptr, getWidth(), getHeight());
        if (!g) return;
        t_jfont *font = jfont_create("DejaVu Sans", 0, 0, 11);
        const double black[4] = {0, 0, 0, 1};
        for (int i = 0; i < 9; ++i) {
            juce::Rectangle<int> r = cell(i);
            jgraphics_set_source_rgba(g, 0.8, 0.8, 0.8, 1);
            // Half a pixel outside the cell, so that a one-pixel line covers whole pixels and
            // leaves the cell's inside to the text. Its grey of 0.8 is too bright for dark to
            // count.
            jgraphics_rectangle(g, r.getX() - 0.5, r.getY() - 0.5, r.getWidth() + 1,
                                r.getHeight() + 1);
            jgraphics_stroke(g);
            t_jtextlayout *layout = jtextlayout_create();
            const std::string text = "just " + std::to_string(justifications[i]);
            jtextlayout_set(layout, text.c_str(), font, r.getX(), r.getY(), r.getWidth(),
                            r.getHeight(), justifications[i], 0);
            jtextlayout_settextcolor(layout, black);
            jtextlayout_draw(layout, g);
            jtextlayout_destroy(layout);
        }
        const char *long_text = "A line far too long for its box";
        // Flags 1 gives the line that is just cut, at y 195, and 3 the one with the ellipsis, at y
        // 220.
        for (int flags : {1, 3}) {
            t_jtextlayout *layout = jtextlayout_create();
            jtextlayout_set(layout, long_text, font, gap, flags == 1 ? 195 : 220, 120, 20, 9,
                            flags);
            jtextlayout_settextcolor(layout, black);
            jtextlayout_draw(layout, g);
            jtextlayout_destroy(layout);
        }
        jgraphics_select_jfont(g, font);
        jgraphics_set_font_size(g, 16);
        // The only move: the second text gets no position of its own, so it shows where the first
        // left the current point.
        jgraphics_move_to(g, gap, 275);
        jgraphics_set_source_rgba(g, 1, 0, 0, 1);
        jgraphics_show_text(g, "first");
        jgraphics_set_source_rgba(g, 0, 0, 1, 1);
        jgraphics_show_text(g, "second");
        jfont_destroy(font);
        jgraphics_destroy(g);
    }
};

// Bounds of the pixels within area that are darker than the cell outlines.
juce::Rectangle<int> ink(const juce::Image &image, juce::Rectangle<int> area,
                         bool (*wanted)(juce::Colour))
{
    // Stays empty when no pixel is wanted. Right and bottom are exclusive, one past the last pixel
    // found.
    juce::Rectangle<int> found;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (wanted(image.getPixelAt(x, y)))
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion({x, y, 1, 1});
    return found;
}

bool dark(juce::Colour c)
{
    // Brightness is the largest channel, so pure red and pure blue count as bright and never as
    // dark.
    return c.getBrightness() < 0.5f;
}
bool reddish(juce::Colour c)
{
    // Over white, a red pixel's green and blue fall below 100 only at about 61% coverage, so faint
    // glyph edges are left out. The position checks allow a few pixels for that.
    return c.getRed() > 150 && c.getBlue() < 100 && c.getGreen() < 100;
}
bool bluish(juce::Colour c)
{
    return c.getBlue() > 150 && c.getRed() < 100 && c.getGreen() < 100;
}

TEST(TextGallery, EachCellsInkSitsWhereItsJustificationSays)
{
    Gallery gallery;
    juce::Image shot = gallery.createComponentSnapshot(gallery.getLocalBounds());
    if (const char *file = std::getenv("ZOL_TEXT_GALLERY_PNG")) {
        juce::FileOutputStream out{juce::File(file)};
        // The stream opens an existing file at its end. Going back to 0 and truncating there drops
        // the old picture instead of appending to it.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(justifications[i]);
        const juce::Rectangle<int> r = cell(i).reduced(1);
        const juce::Rectangle<int> text = ink(shot, r, dark);
        ASSERT_FALSE(text.isEmpty());
        const int j = justifications[i];
        const int left = text.getX() - r.getX(), right = r.getRight() - text.getRight();
        const int top = text.getY() - r.getY(), bottom = r.getBottom() - text.getBottom();
        if (j & 1) { EXPECT_LT(left, 4); }
        if (j & 2) { EXPECT_LT(right, 4); }
        if (j & 4) { EXPECT_NEAR(left, right, 3); }
        if (j & 8) { EXPECT_LT(top, 5); }
        if (j & 16) { EXPECT_LT(bottom, 5); }
        if (j & 32) { EXPECT_NEAR(top, bottom, 4); }
    }
    const juce::Rectangle<int> cut = ink(shot, {0, 190, 200, 24}, dark);
    const juce::Rectangle<int> dotted = ink(shot, {0, 216, 200, 24}, dark);
    // The box spans x 10 to 130, so one column past it is allowed for a soft edge.
    EXPECT_LE(cut.getRight(), gap + 121);
    EXPECT_LE(dotted.getRight(), gap + 121);
    EXPECT_GT(cut.getWidth(), 60);
    const juce::Rectangle<int> first = ink(shot, {0, 255, 330, 30}, reddish);
    const juce::Rectangle<int> second = ink(shot, {0, 255, 330, 30}, bluish);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NEAR(gap, first.getX(), 3);
    EXPECT_GE(second.getX(), first.getRight() - 2);  // the second starts where the first ends
    EXPECT_LT(second.getX(), first.getRight() + 4);
}

}  // namespace text_gallery_test
}  // namespace
