// SPDX-License-Identifier: GPL-3.0-or-later
/* What the interface's look-and-feel paints, probed on real toolkit components and on images:
   the table header's sort triangle, the scroll bar styles, popup items (font limit, tick),
   separators' size, tab widths, connected text buttons, the tab strip, theme colours as
   painting takes them, typefaces, the menu window's flags, and empty areas. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "support/console_capture.h"
#include "support/gui/same_pixels.h"
#include "support/held_theme_colour.h"
#include "zol_jcolor.h"

namespace {
namespace ZolLookAndFeel_painters_test {

// Runs the look's drawing methods on small images, or on real components through snapshots, and
// compares single pixels, ink counts or whole images with worked-out expectations. Theme colours
// are set through scoped holders to pure red, green or blue, so that a probe can tell which theme
// entry was painted. Images start transparent, so alpha alone shows whether something was drawn.
// Small subclasses of the look override one method each to force a style or a font. Each test gets
// a fresh look, so a changed popupStyle does not carry over.
class Painters : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
    ZolLookAndFeel look;
};

const juce::Colour red(0xFFFF0000u), blue(0xFF0000FFu), green(0xFF00FF00u);

// Compares all four channels exactly, so a blended edge pixel does not match. Probes must lie well
// inside a shape.
bool is(juce::Colour got, juce::Colour want)
{
    return got.getARGB() == want.getARGB();
}

juce::Image snapshot(juce::Component &c)
{
    // Scale 1 makes one component unit one pixel, so probe positions can be read as component
    // coordinates.
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

TEST_F(Painters, ASortedColumnsTrianglePointsUpForwardsWithItsTipAtFourTenths)
{
    HeldThemeColour ground("toolbar_background_active");
    // The default table has no entry for this colour, unlike the ground's, hence the different
    // holder.
    DefinedThemeColour triangle("toolbar_enabled_on");
    ground.set(blue);
    triangle.set(red);
    // Height 30, one column 150 wide: size 9, left 132.75, tip at 12 (forwards) or 18.
    struct Probe {
        int x, y;
        bool inside;
    };
    struct Case {
        const char *name;
        bool forwards;
        Probe probes[4];
    };
    // The triangle spans x 132.75 to 141.75, so x 137 runs through its tip and x 134 lies near its
    // left corner. Forwards, (137, 13) is just below the tip at 12 and (137, 10) above it; (134,
    // 17) is in the wide part and (134, 13) beside the narrow one. Backwards turns this upside
    // down around the tip at 18.
    const Case cases[] = {
        {"forwards", true,
         {{137, 13, true}, {137, 10, false}, {134, 17, true}, {134, 13, false}}},
        {"backwards", false,
         {{137, 16, true}, {137, 20, false}, {134, 13, true}, {134, 17, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        juce::TableHeaderComponent header;
        header.setLookAndFeel(&look);
        // Columns of 150 and 60 end at x 150 and 210, which puts their last pixels at 149 and 209,
        // where the separators are probed.
        header.addColumn("", 1, 150);
        header.addColumn("", 2, 60);
        header.setSize(300, 30);
        header.setSortColumnId(1, c.forwards);
        const juce::Image shot = snapshot(header);
        header.setLookAndFeel(nullptr);
        for (const Probe &p : c.probes) {
            SCOPED_TRACE(juce::String(p.x) + "," + juce::String(p.y));
            EXPECT_EQ(p.inside, is(shot.getPixelAt(p.x, p.y), red));
        }
        EXPECT_TRUE(is(shot.getPixelAt(60, 10), blue)) << "the ground";
        // The separators at the columns' right edges and the bottom line are lighter.
        for (juce::Point<int> at : {juce::Point<int>(149, 10), juce::Point<int>(209, 10),
                                    juce::Point<int>(60, 29)}) {
            const juce::Colour px = shot.getPixelAt(at.x, at.y);
            // The ground is pure blue with no red at all, so any red shows that something lighter
            // was laid over it.
            EXPECT_GT(px.getRed(), 0) << at.toString();
            EXPECT_GT(px.getBlue(), 200) << at.toString();
        }
    }
}

// A look whose scroll bars fade, as a patcher view's do.
class FadingLook : public ZolLookAndFeel {
public:
    // The only difference from the plain look, so the fade time alone selects the fading style.
    int getScrollbarFadeTime() override { return 700; }
};

TEST_F(Painters, AStayingScrollBarShowsNoThumbWhenTheContentFitsAFadingOneAlways)
{
    // No mouse is over the bar in a snapshot, so this is the colour that the fading thumb takes.
    HeldThemeColour fading("scrollbar_fading_nonmouseover");
    fading.set(green);
    FadingLook fadingLook;
    struct Case {
        const char *name;
        juce::LookAndFeel *look;
        double shown;  // of a range of 100
        bool thumb;
        juce::Colour colour;
    };
    const Case cases[] = {
        {"staying, fits", &look, 100.0, false, {}},
        {"staying, longer", &look, 40.0, true, juce::Colour(0xFFC1C1C1u)},
        {"fading, fits", &fadingLook, 100.0, true, green},
        {"fading, longer", &fadingLook, 40.0, true, green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        juce::ScrollBar bar(true);
        // With auto-hide on, a bar whose whole range is shown hides itself, and the case would
        // test the toolkit rather than the look.
        bar.setAutoHide(false);
        bar.setLookAndFeel(c.look);
        bar.setSize(15, 200);
        // The limits come first, because the current range is clipped to them and they start as 0
        // to 1.
        bar.setRangeLimits(0.0, 100.0);
        bar.setCurrentRange(0.0, c.shown);
        const juce::Image shot = snapshot(bar);
        bar.setLookAndFeel(nullptr);
        // Inside the thumb in either style: x 6 or 7 lies in both, y 30 below its rounded top.
        const juce::Colour px = shot.getPixelAt(7, 30);
        if (c.thumb) EXPECT_TRUE(is(px, c.colour)) << px.toDisplayString(true);
        else EXPECT_EQ(0, px.getAlpha()) << px.toDisplayString(true);
    }
}

// A menu look with a font of a given height.
class FontLook : public ZolLookAndFeel {
public:
    explicit FontLook(float height) : height(height) {}
    juce::Font getPopupMenuFont() override
    {
        return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
    }
    float height;
};

// Paints an active item that is not highlighted and has no submenu, shortcut or icon, in black.
// With an empty text and no tick nothing is left to draw, which the tick test relies on.
juce::Image paint_item(ZolLookAndFeel &l, int width, int height, bool ticked,
                       const juce::String &text)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    const juce::Colour colour(0xFF000000u);
    l.drawPopupMenuItem(g, {0, 0, width, height}, false, true, false, ticked, false, text, {},
                        nullptr, &colour);
    return image;
}

// Counts pixels with any alpha, however faint, so 0 means that the area was left untouched.
int ink(const juce::Image &image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0) ++n;
    return n;
}

TEST_F(Painters, APopupItemsFontHigherThanItsAreaOverOnePointThreeIsShrunkToExactlyThat)
{
    // Area 26 high: 20 is the limit.
    FontLook atLimit(20.0f);
    // The reference: 26 / 1.3 = 20, so a font of exactly 20 is drawn as it is. Fonts of 24 and 40
    // must give the same pixels, and 16, being under the limit, different ones.
    const juce::Image limit = paint_item(atLimit, 200, 26, false, "Hxg");
    struct Case {
        float height;
        bool shrunkToLimit;
    };
    for (const Case c : {Case{24.0f, true}, Case{40.0f, true}, Case{16.0f, false}}) {
        SCOPED_TRACE(c.height);
        FontLook l(c.height);
        EXPECT_EQ(c.shrunkToLimit, same_pixels(limit, paint_item(l, 200, 26, false, "Hxg")));
    }
}

TEST_F(Painters, ATickedItemWithoutAnIconShowsATickExceptInStyleTwo)
{
    struct Case {
        int style;
        bool ticked;
        bool tick;
    };
    for (const Case c : {Case{1, true, true}, Case{1, false, false}, Case{2, true, false}}) {
        SCOPED_TRACE(juce::String(c.style) + (c.ticked ? " ticked" : ""));
        look.popupStyle = c.style;
        // The text is empty, so ink in the left square can only come from the tick.
        const juce::Image image = paint_item(look, 200, 24, c.ticked, {});
        // Left of the text, which starts at the item's height.
        EXPECT_EQ(c.tick, ink(image, {0, 0, 24, 24}) > 0);
    }
}

TEST_F(Painters, SeparatorsAskForFiftyByHalfTheStandardHeightOrTen)
{
    struct Case {
        int standard, width, height;
    };
    // A positive standard height is halved in whole numbers: 24 gives 12 and 1 gives 0. Zero and
    // negative heights mean no standard and give 10.
    for (const Case c : {Case{0, 50, 10}, Case{24, 50, 12}, Case{-3, 50, 10}, Case{1, 50, 0}}) {
        SCOPED_TRACE(c.standard);
        // Starting from -1 shows that both results are really written.
        int w = -1, h = -1;
        look.getIdealPopupMenuItemSize("ignored", true, c.standard, w, h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
}

TEST_F(Painters, AOneCharacterTabMayBeNarrowerThanSixtyTwoCharactersNever)
{
    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel(&look);
    struct Case {
        const char *text;
        bool narrow;
    };
    // The thin "ii" must still reach 60, so it is the number of characters that counts and not how
    // wide they are.
    const Case cases[] = {{"A", true}, {"i", true}, {"AB", false}, {"ii", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Leaves the tab under test as button 0.
        bar.clearTabs();
        bar.addTab(c.text, juce::Colours::grey, -1);
        const int width = look.getTabButtonBestWidth(*bar.getTabButton(0), 26);
        EXPECT_EQ(c.narrow, width < 60) << width;
        EXPECT_GT(width, 30);
    }
    // A long text is as wide as it needs.
    bar.clearTabs();
    bar.addTab("A much longer patcher name", juce::Colours::grey, -1);
    EXPECT_GT(look.getTabButtonBestWidth(*bar.getTabButton(0), 26), 100);
    bar.setLookAndFeel(nullptr);
}

TEST_F(Painters, ATextButtonConnectedOnBothSidesHasSquareCornersAndTheFullWidth)
{
    HeldThemeColour text("zolwindow_posttext");
    text.set(red);
    using E = juce::Button::ConnectedEdgeFlags;
    struct Case {
        const char *name;
        int edges;
        bool topLeft, topRight;  // ink at the corners of the outline's top row
    };
    // A connected side runs its outline straight to the edge, so the corner pixel has ink; a free
    // side is rounded and leaves it empty. The flags act on each side separately.
    const Case cases[] = {
        {"alone", 0, false, false},
        {"both sides", E::ConnectedOnLeft | E::ConnectedOnRight, true, true},
        {"left", E::ConnectedOnLeft, true, false},
        {"right", E::ConnectedOnRight, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        juce::TextButton button;
        button.setLookAndFeel(&look);
        button.setConnectedEdges(c.edges);
        button.setSize(80, 24);
        const juce::Image shot = snapshot(button);
        button.setLookAndFeel(nullptr);
        // The outline's top row is y 2 (a 1-pixel line at 2.5); 0.5 from the left, and to the
        // right edge when connected there, else one pixel short of it.
        EXPECT_EQ(c.topLeft, shot.getPixelAt(0, 2).getAlpha() > 0);
        EXPECT_EQ(c.topRight, shot.getPixelAt(79, 2).getAlpha() > 0);
        // Halfway along the top row the outline is there in every case, and its red shows that it
        // takes the held text colour.
        const juce::Colour middle = shot.getPixelAt(40, 2);
        EXPECT_GT(middle.getAlpha(), 0);
        EXPECT_GT(middle.getRed(), 200);
        // The button has no text, so its centre stays transparent unless the body is filled.
        EXPECT_EQ(0, shot.getPixelAt(40, 12).getAlpha()) << "not filled";
    }
}

TEST_F(Painters, TheTabStripIsTheInactiveTabColourWithItsTwoLines)
{
    HeldThemeColour fill("patcher_inactive_tab"), top("patcher_tab_top_line"),
        bottom("patcher_tab_bottom_line");
    fill.set(blue);
    top.set(red);
    bottom.set(green);
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    {
        // The block ends the Graphics before the pixels are read.
        juce::Graphics g(image);
        paint_tabstrip_background(g, 40, 20);
    }
    struct Row {
        int y;
        juce::Colour colour;
    };
    // With a height of 20 the lines lie on row 1 and on the last row, 19. The rows next to them
    // are probed too, so a line that is thicker or one row off fails.
    for (const Row r : {Row{0, blue}, Row{1, red}, Row{2, blue}, Row{10, blue}, Row{18, blue},
                        Row{19, green}}) {
        SCOPED_TRACE(r.y);
        for (int x : {0, 20, 39}) EXPECT_TRUE(is(image.getPixelAt(x, r.y), r.colour)) << x;
    }
}

TEST_F(Painters, ThemeColoursBecomeArgbAsPaintingTakesThem)
{
    HeldThemeColour held("patcher_inactive_tab");
    struct Case {
        double rgba[4];
        juce::uint32 argb;
    };
    // Colour channels are multiplied by 255 and cut, not rounded: 0.5 gives 127 (7F) and 0.999
    // gives 254 (FE). Alpha is limited to 0 to 1, so 1.7 becomes FF and -0.3 becomes 00, and an
    // alpha of 0.999 already counts as FF. The colour channels are kept even when alpha is 0.
    const Case cases[] = {
        {{0.5, 0.5, 0.5, 0.5}, 0x7F7F7F7Fu},
        {{1.0, 0.0, 0.999, 1.0}, 0xFFFF00FEu},
        {{0.2, 0.4, 0.6, 1.7}, 0xFF336699u},
        {{0.2, 0.4, 0.6, -0.3}, 0x00336699u},
        {{0.2, 0.4, 0.6, 0.0}, 0x00336699u},
        {{0.0, 0.0, 0.0, 0.999}, 0xFF000000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argb);
        jcolor_setoncolor(gensym("patcher_inactive_tab"), c.rgba);
        EXPECT_EQ(c.argb, lookandfeel_themecolour("patcher_inactive_tab").getARGB());
    }
}

TEST_F(Painters, AnUnknownThemeColourPaintsTransparentBlackAndPostsNothing)
{
    // Must exist before the lookups, or a message that they post would go unseen.
    ConsoleCapture console;
    EXPECT_EQ(0u, lookandfeel_themecolour("no_such_theme_colour_anywhere").getARGB());
    // The default table lacks the sort triangle's colour (the tests here put it back so).
    juce::Image image(juce::Image::ARGB, 150, 30, true);
    {
        juce::Graphics g(image);
        juce::TableHeaderComponent header;
        // Name empty, mouse neither over nor down: the sort triangle is the only thing that could
        // leave ink here.
        look.drawTableHeaderColumn(g, header, "", 1, 150, 30, false, false,
                                   juce::TableHeaderComponent::sortedForwards);
    }
    EXPECT_EQ(0, ink(image, image.getBounds()));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(Painters, ASansSerifFontGetsTheDefaultSansSerifTypefaceOthersTheirOwn)
{
    const juce::String sans =
        look.getTypefaceForFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, 0))
            ->getName();
    struct Case {
        const char *family;
        float height;
        bool asSans;
    };
    // The height of 0.01 checks that a tiny font still gets the same typeface.
    const Case cases[] = {{"Sans Serif", 12.0f, true}, {"Sans Serif", 0.01f, true},
                          {"DejaVu Serif", 12.0f, false}, {"DejaVu Sans Mono", 12.0f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        const juce::Typeface::Ptr face = look.getTypefaceForFont(juce::Font(c.family, c.height, 0));
        ASSERT_NE(nullptr, face);
        if (c.asSans) EXPECT_EQ(sans, face->getName());
        else EXPECT_EQ(juce::String(c.family), face->getName());
    }
}

TEST_F(Painters, MenuWindowsHaveADropShadowExceptInStyleTwo)
{
    struct Case {
        int style;
        bool shadow;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.style);
        look.popupStyle = c.style;
        const int flags = look.getMenuWindowFlags();
        // The flag is a bit within the mask, so it is compared with 0 to get a bool.
        // Semi-transparency is expected in all three styles.
        EXPECT_EQ(c.shadow, (flags & juce::ComponentPeer::windowHasDropShadow) != 0);
        EXPECT_NE(0, flags & juce::ComponentPeer::windowIsSemiTransparent);
    }
}

// A look whose tips are set in a large font.
class LargeTipLook : public ZolLookAndFeel {
public:
    juce::Font getTooltipFont() override { return juce::Font(30.0f); }
};

TEST_F(Painters, TipsAreLaidOutAndDrawnInTheTooltipFont)
{
    LargeTipLook large;
    // Far larger than either tip, so the area does not limit their sizes and only the font makes
    // the difference.
    const juce::Rectangle<int> area(0, 0, 1000, 800);
    const juce::Rectangle<int> normal = look.getTooltipBounds("Opens a patcher", {100, 100}, area);
    const juce::Rectangle<int> big = large.getTooltipBounds("Opens a patcher", {100, 100}, area);
    EXPECT_GT(big.getHeight(), normal.getHeight() + 10);
    EXPECT_GT(big.getWidth(), normal.getWidth() + 40);
    EXPECT_TRUE(area.contains(big));
    // Drawn in the same font: the large text reaches below where the normal tip ends.
    juce::Image image(juce::Image::ARGB, big.getWidth(), big.getHeight(), true);
    {
        juce::Graphics g(image);
        large.drawTooltip(g, "Opens a patcher", big.getWidth(), big.getHeight());
    }
    // A pixel inside the border and clear of the text, taken as the tip's background.
    const juce::Colour ground = image.getPixelAt(3, 3);
    int lowest = -1;
    // Skips two pixels on each side so that the border is not taken for text. Rows run downwards,
    // so lowest ends as the last row with text, or -1 if there is none.
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = 2; x < image.getWidth() - 2; ++x)
            if (image.getPixelAt(x, y) != ground) lowest = y;
    EXPECT_GT(lowest, normal.getHeight());
}

TEST_F(Painters, EmptyAndNegativeAreasPaintNothing)
{
    juce::TableHeaderComponent header;
    juce::Toolbar toolbar;
    // One signature for all painters, so each runs through the same sizes. The item is
    // highlighted, ticked and has a submenu and a shortcut, and the column is sorted with the
    // mouse on it, so that as many drawing branches as possible meet an empty area.
    const std::function<void(juce::Graphics &, int, int)> painters[] = {
        [](juce::Graphics &g, int w, int h) { paint_tabstrip_background(g, w, h); },
        [&](juce::Graphics &g, int w, int h) { look.drawPopupMenuBackground(g, w, h); },
        [&](juce::Graphics &g, int w, int h) {
            look.drawPopupMenuItem(g, {0, 0, w, h}, false, true, true, true, true, "text", "K",
                                   nullptr, nullptr);
        },
        [&](juce::Graphics &g, int w, int h) {
            look.drawTableHeaderColumn(g, header, "name", 1, w, h, true, true,
                                       juce::TableHeaderComponent::sortedForwards);
        },
        [&](juce::Graphics &g, int w, int h) { look.paintToolbarBackground(g, w, h, toolbar); },
    };
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{0, 0}, Size{0, 20}, Size{30, 0}, Size{-5, 10}, Size{10, -5}}) {
        SCOPED_TRACE(juce::String(s.w) + "x" + juce::String(s.h));
        for (const auto &paint : painters) {
            // The image stays 40 by 30 whatever size is passed, so paint that ignores an empty
            // width or height lands on real pixels and is counted.
            juce::Image image(juce::Image::ARGB, 40, 30, true);
            {
                juce::Graphics g(image);
                paint(g, s.w, s.h);
            }
            EXPECT_EQ(0, ink(image, image.getBounds()));
        }
    }
}

}  // namespace ZolLookAndFeel_painters_test
}  // namespace
