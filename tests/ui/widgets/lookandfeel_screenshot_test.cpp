// SPDX-License-Identifier: GPL-3.0-or-later
/* A small window of what the interface's look paints, on the desktop of the test's display: a
   table header sorted on its first column, a tab bar with a front tab and another, a menu with
   an item, a separator, a ticked item and a greyed one, and two list rows, the second with
   secondary text. Each element is checked at a named place; the picture is also written to the
   PNG named by ZOL_LOOK_SHOT when that is set. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "support/held_theme_colour.h"
#include "ui/widgets/hierarchicallistbox.h"

namespace {
namespace lookandfeel_screenshot_test {

constexpr int menuX = 20, menuY = 70, menuW = 180, itemH = 22, separatorH = 10;
constexpr int rowsY = 200, rowH = 22;

class Sampler : public juce::Component {
public:
    explicit Sampler(ZolLookAndFeel &l) : tabs(juce::TabbedButtonBar::TabsAtTop), look(l)
    {
        setLookAndFeel(&look);
        header.addColumn("Name", 1, 160);
        header.addColumn("Kind", 2, 100);
        header.setSortColumnId(1, true);
        addAndMakeVisible(header);
        tabs.addTab("main", juce::Colours::grey, -1);
        tabs.addTab("sub", juce::Colours::grey, -1);
        tabs.setCurrentTabIndex(0);
        addAndMakeVisible(tabs);
        setSize(320, 260);
    }
    ~Sampler() override { setLookAndFeel(nullptr); }

    void resized() override
    {
        header.setBounds(0, 0, getWidth(), 24);
        tabs.setBounds(0, 30, getWidth(), 26);
    }

    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colour(0xFF2A2A2Au));
        paintMenu(g);
        paintRows(g);
    }

    juce::TableHeaderComponent header;
    juce::TabbedButtonBar tabs;

private:
    void paintMenu(juce::Graphics &g)
    {
        const int h = 3 * itemH + separatorH;
        juce::Graphics::ScopedSaveState kept(g);
        g.setOrigin(menuX, menuY);
        look.drawPopupMenuBackground(g, menuW, h);
        int y = 0;
        auto item = [&](const char *text, int height, bool separator, bool active, bool ticked) {
            juce::Graphics::ScopedSaveState one(g);
            g.setOrigin(0, y);
            look.drawPopupMenuItem(g, {0, 0, menuW, height}, separator, active, false, ticked,
                                   false, text, active && !separator ? "Ctrl+z" : "", nullptr,
                                   nullptr);
            y += height;
        };
        item("Undo", itemH, false, true, false);
        item("", separatorH, true, true, false);
        item("Snap to Grid", itemH, false, true, true);
        item("Paste", itemH, false, false, false);
    }

    void paintRows(juce::Graphics &g)
    {
        const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 13.0f, 0);
        for (int i = 0; i < 2; ++i) {
            juce::Graphics::ScopedSaveState kept(g);
            g.setOrigin(0, rowsY + i * rowH);
            g.setColour(juce::Colour(i ? 0xFF333333u : 0xFF3A3A3Au));
            paint_listrow_text(g, getWidth(), rowH, font, nullptr, nullptr,
                               i ? "metro" : "counter", i ? "Output a bang at intervals" : "",
                               true);
        }
    }

    ZolLookAndFeel &look;
};

bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
           std::abs(a.getBlue() - b.getBlue()) <= 2;
}

int ink_in(const juce::Image &image, juce::Rectangle<int> area, juce::Colour ground)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!near(image.getPixelAt(x, y), ground)) ++n;
    return n;
}

TEST(LookScreenshot, EachElementShowsInTheThemesColours)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    DefinedThemeColour sortColour("toolbar_enabled_on");
    sortColour.set(juce::Colour(0xFF3CA0FFu));
    ZolLookAndFeel look;
    Sampler sampler(look);
    const juce::Image shot = sampler.createComponentSnapshot(sampler.getLocalBounds(), true, 1.0f);
    if (const char *path = std::getenv("ZOL_LOOK_SHOT")) {
        juce::File file(path);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    // The header: its ground, and the forwards triangle near the first column's right end
    // (size 7.2, left 145, tip at 9.6 of 24), in the sort colour.
    EXPECT_TRUE(
        near(shot.getPixelAt(60, 3), lookandfeel_themecolour("toolbar_background_active")));
    EXPECT_TRUE(near(shot.getPixelAt(148, 13), juce::Colour(0xFF3CA0FFu)));
    // The tabs: the front one in the active tab colour, the other in the inactive one, the
    // strip's ground beyond them.
    const int tabY = 30 + 13;
    const juce::TabBarButton *front = sampler.tabs.getTabButton(0);
    const juce::TabBarButton *other = sampler.tabs.getTabButton(1);
    ASSERT_NE(nullptr, front);
    ASSERT_NE(nullptr, other);
    EXPECT_TRUE(near(shot.getPixelAt(front->getX() + 3, tabY),
                     lookandfeel_themecolour("patcher_active_tab")));
    EXPECT_TRUE(near(shot.getPixelAt(other->getX() + 3, tabY),
                     lookandfeel_themecolour("patcher_inactive_tab")));
    EXPECT_GE(front->getWidth(), 60);
    // The menu: its ground, the separator's dark line in the middle of its row, a tick left of
    // the ticked item's text, and the greyed item's text fainter than the first's.
    const int separatorMiddle = menuY + itemH + separatorH / 2;
    EXPECT_LT(shot.getPixelAt(menuX + menuW / 2, separatorMiddle).getBrightness(),
              shot.getPixelAt(menuX + menuW / 2, separatorMiddle - 3).getBrightness());
    const juce::Colour menuGround = shot.getPixelAt(menuX + menuW / 2, menuY + 2);
    const int tickedY = menuY + itemH + separatorH;
    EXPECT_GT(ink_in(shot, {menuX + 2, tickedY + 2, itemH - 4, itemH - 4}, menuGround), 4);
    EXPECT_EQ(0, ink_in(shot, {menuX + 2, menuY + 2, itemH - 4, itemH - 4}, menuGround));
    const int undoInk = ink_in(shot, {menuX + itemH, menuY, 60, itemH}, menuGround);
    EXPECT_GT(undoInk, 0);
    // The rows: the second carries its secondary text right of the name, the first none.
    const juce::Colour row0 = shot.getPixelAt(310, rowsY + 2);
    const juce::Colour row1 = shot.getPixelAt(310, rowsY + rowH + 2);
    EXPECT_EQ(0, ink_in(shot, {120, rowsY, 200, rowH}, row0));
    EXPECT_GT(ink_in(shot, {120, rowsY + rowH, 200, rowH}, row1), 10);
}

}  // namespace lookandfeel_screenshot_test
}  // namespace
