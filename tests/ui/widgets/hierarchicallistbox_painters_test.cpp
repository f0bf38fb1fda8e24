// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared list painters, probed on images: the gradient row's lines, the section header's
   right-hand text (shown whole or not at all), the disclosure triangle's direction, and the
   list row's icons, text start, separator and secondary text; empty areas paint nothing. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

#include "support/gui/same_pixels.h"
#include "support/held_theme_colour.h"
#include "ui/widgets/hierarchicallistbox.h"

namespace {
namespace hierarchicallistbox_painters_test {

class ListPainters : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
    // A fixed size and style, because the text positions checked below are measured with this same
    // font.
    const juce::Font font{juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain};
};

const juce::Colour red(0xFFFF0000u), green(0xFF00FF00u), blue(0xFF0000FFu);

juce::Image paint(int width, int height, const std::function<void(juce::Graphics &)> &how)
{
    // The last argument clears the image to transparent, so any pixel with some alpha was put
    // there by the painter.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    how(g);
    return image;
}

bool blank(const juce::Image &image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0) return false;
    return true;
}

// The first column from x on holding a pixel of colour c (alpha aside), or -1.
int first_column_of(const juce::Image &image, juce::Colour c, int from = 0)
{
    // Columns form the outer loop, so the match found is the leftmost one, whatever its height.
    for (int x = from; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y) {
            const juce::Colour px = image.getPixelAt(x, y);
            // Faint edge pixels are passed over. On an opaque row, text edges blend with the fill
            // and don't match the pure colour either, so the column found can lie slightly inside
            // the glyph.
            if (px.getAlpha() > 100 && px.withAlpha((juce::uint8)255) == c) return x;
        }
    return -1;
}

TEST_F(ListPainters, TheGradientRowHasItsLineOnTopAndAtTheBottomWhenAsked)
{
    struct Case {
        bool selected, bottomLine;
        juce::uint32 line;
    };
    for (const Case c : {Case{false, false, 0xFF999999u}, Case{false, true, 0xFF999999u},
                         Case{true, true, 0xFF6D6D6Du}}) {
        SCOPED_TRACE(juce::String((int)c.selected) + juce::String((int)c.bottomLine));
        const juce::Image row = paint(50, 20, [&](juce::Graphics &g) {
            paint_rowgradient(g, 50, 20, c.selected, c.bottomLine);
        });
        EXPECT_EQ(c.line, row.getPixelAt(25, 0).getARGB());
        // Compared both ways: with the bottom line off, the last pixel row has to differ from the
        // line colour, not merely go unchecked.
        EXPECT_EQ(c.bottomLine, row.getPixelAt(25, 19).getARGB() == c.line);
        // Light above the middle, darker below, the unselected row lighter than the selected.
        const juce::Colour upper = row.getPixelAt(25, 3), lower = row.getPixelAt(25, 16);
        EXPECT_GT(upper.getBrightness(), lower.getBrightness());
        EXPECT_EQ(c.selected, upper.getBrightness() < 0.8f) << upper.toDisplayString(true);
    }
}

TEST_F(ListPainters, ASectionHeaderShowsItsRightHandTextWholeOnlyWhenOpenAndClearOfTheTitle)
{
    DefinedThemeColour symbol("toolbar_disabled_active");
    symbol.set(red);
    struct Case {
        const char *name;
        int width;
        bool open;
        const char *title;
        bool shown;
    };
    const Case cases[] = {
        {"open, room", 300, true, "Title", true},
        {"closed", 300, false, "Title", false},
        {"open, the title in the way", 160, true, "A rather long title that fills", false},
        {"open, narrow", 60, true, "T", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Painted once without and once with the right-hand text. The hidden cases demand
        // identical images, so a clipped piece or an ellipsis would count as shown.
        auto header = [&](const juce::String &right) {
            return paint(c.width, 22, [&](juce::Graphics &g) {
                draw_toolbarstyle_row(g, c.width, 22, false, c.title, c.open, font, right, true);
            });
        };
        EXPECT_EQ(c.shown, !same_pixels(header({}), header("12 items")));
    }
}

TEST_F(ListPainters, TheDisclosureTrianglePointsDownWhenOpenRightWhenClosed)
{
    struct Probe {
        int x, y;
        bool inside;
    };
    // The first three probes touch the two ends of the base and the tip; the fourth lies beside
    // the tip and must be empty. For the open triangle the base is at y 7 and the tip near (13,
    // 12), so (10, 12) is outside, which a filled square would fail.
    struct Case {
        bool open;
        Probe probes[4];
    };
    // Row height 20, its middle 10.
    const Case cases[] = {
        {true, {{13, 7, true}, {10, 7, true}, {13, 12, true}, {10, 12, false}}},
        {false, {{11, 7, true}, {11, 13, true}, {15, 10, true}, {15, 6, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.open ? "open" : "closed");
        const juce::Image image = paint(
            30, 20, [&](juce::Graphics &g) { paint_disclosure_triangle(g, blue, 20, c.open); });
        for (const Probe &p : c.probes) {
            SCOPED_TRACE(juce::String(p.x) + "," + juce::String(p.y));
            // More than half covered counts as inside, which leaves room for smoothed edges.
            EXPECT_EQ(p.inside, image.getPixelAt(p.x, p.y).getAlpha() > 128);
        }
    }
}

juce::Image icon_of(juce::Colour c)
{
    juce::Image icon(juce::Image::ARGB, 8, 8, true);
    icon.clear(icon.getBounds(), c);
    return icon;
}

TEST_F(ListPainters, AListRowPlacesItsIconsAndStartsItsTextAfterThem)
{
    HeldThemeColour text("zolwindow_posttext");
    // Green appears in neither the icons nor the black fill, so the first green column is the
    // start of the text.
    text.set(green);
    const juce::Image first = icon_of(red), second = icon_of(blue);
    struct Case {
        const char *name;
        const juce::Image *first, *second;
        int textFrom;
    };
    // Icons start at x 18 and 36, and text at 36 or 54, in steps of 18. The first icon's place is
    // kept even when there is none, so the text starts at 36 with no icon or one; a second icon
    // moves it to 54.
    const Case cases[] = {{"no icons", nullptr, nullptr, 36},
                          {"one icon", &first, nullptr, 36},
                          {"two icons", &first, &second, 54}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const juce::Image row = paint(200, 20, [&](juce::Graphics &g) {
            // The painter fills the row with the colour the context already holds, so it has to be
            // set beforehand.
            g.setColour(juce::Colours::black);
            paint_listrow_text(g, 200, 20, font, c.first, c.second, "Main", {}, true);
        });
        EXPECT_EQ(0xFF000000u, row.getPixelAt(199, 0).getARGB()) << "the row's own fill";
        EXPECT_EQ(c.first != nullptr, row.getPixelAt(18, 4) == red);
        EXPECT_NE(red, row.getPixelAt(17, 4));
        EXPECT_EQ(c.second != nullptr, row.getPixelAt(36, 4) == blue);
        const int textAt = first_column_of(row, green);
        EXPECT_GE(textAt, c.textFrom);
        // Four pixels allow for the blank space at a glyph's left side and its blended edge.
        EXPECT_LT(textAt, c.textFrom + 4);
    }
}

TEST_F(ListPainters, TheSecondaryTextFollowsADashOrOneSpaceAndOnlyWhereThereIsRoom)
{
    HeldThemeColour text("zolwindow_posttext");
    text.set(green);
    auto row = [&](int width, const juce::String &main, const juce::String &secondary,
                   bool dash) {
        return paint(width, 20, [&](juce::Graphics &g) {
            g.setColour(juce::Colours::black);
            paint_listrow_text(g, width, 20, font, nullptr, nullptr, main, secondary, dash);
        });
    };
    // With the separator off, the text itself may carry the dash: the same row results.
    EXPECT_TRUE(same_pixels(row(300, "metro", "X", true), row(300, "metro", "- X", false)));
    // Guards the comparison above: if the separator flag did nothing, this pair would come out
    // equal.
    EXPECT_FALSE(same_pixels(row(300, "metro", "X", true), row(300, "metro", "X", false)));
    // The secondary text starts right after the bold main text and one space.
    const juce::Font bold = font.boldened();
    // The text start at 36, plus the bold width rounded up, plus the width of a space rounded
    // down. The main text is measured in bold because it is painted so.
    const int after = 36 + (int)std::ceil(bold.getStringWidthFloat("metro")) +
                      (int)font.getStringWidthFloat(" ");
    const juce::Image spaced = row(300, "metro", "X", false);
    // The search starts where the secondary text is due, since the main text is green too and
    // would be found first. One pixel of slack covers rounding.
    const int xAt = first_column_of(spaced, green, after - 1);
    EXPECT_GE(xAt, after - 1);
    EXPECT_LT(xAt, after + 3);
    // A main text that fills the width leaves no room for the secondary text.
    const juce::String wide = "A main text much wider than the row it is painted in";
    // Equal images mean that the separator is left out along with the text, not painted on its
    // own.
    EXPECT_TRUE(same_pixels(row(120, wide, {}, true), row(120, wide, "secondary", true)));
    // The same comparison with room to spare has to differ, which shows that it can detect the
    // secondary text at all.
    EXPECT_FALSE(same_pixels(row(300, "metro", {}, true), row(300, "metro", "secondary", true)));
}

TEST_F(ListPainters, EmptyAndNegativeAreasPaintNothing)
{
    const juce::Image icon = icon_of(red);
    const std::function<void(juce::Graphics &, int, int)> painters[] = {
        [](juce::Graphics &g, int w, int h) { paint_rowgradient(g, w, h, true, true); },
        [&](juce::Graphics &g, int w, int h) {
            draw_toolbarstyle_row(g, w, h, false, "t", true, font, "r", true);
        },
        [](juce::Graphics &g, int, int h) { paint_disclosure_triangle(g, red, h, true); },
        [&](juce::Graphics &g, int w, int h) {
            // A visible colour is set first, so a row fill that ignored the empty size would leave
            // red pixels behind.
            g.setColour(red);
            paint_listrow_text(g, w, h, font, &icon, &icon, "main", "more", true);
        },
    };
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{0, 0}, Size{30, 0}, Size{0, 20}, Size{-4, 20}, Size{30, -2}}) {
        SCOPED_TRACE(juce::String(s.w) + "x" + juce::String(s.h));
        // Taken by reference because the next check compares addresses; a copy would never equal
        // the array's third element.
        for (const auto &painter : painters) {
            // The triangle is placed by the row height alone.
            if (&painter == &painters[2] && s.h > 0) continue;
            // The image is larger than every size tried, so paint that strays beyond an empty area
            // still lands where it can be seen.
            const juce::Image image =
                paint(40, 30, [&](juce::Graphics &g) { painter(g, s.w, s.h); });
            EXPECT_TRUE(blank(image));
        }
    }
}

}  // namespace hierarchicallistbox_painters_test
}  // namespace
