// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing layer's look-and-feel classes stand on the interface's own, ZolLookAndFeel, so
   what it draws from the theme reaches them: the font chooser's and the popup menus', beside
   the root's own. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "graphics/fonts/FontPanelColorProvider.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "support/held_theme_colour.h"
#include "support/lookandfeel_theme.h"

namespace {
namespace ZolLookAndFeel_derived_test {

using lookandfeel_theme::as_zol;
using lookandfeel_theme::expect_follows_theme;

class DrawingLooks : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(DrawingLooks, EachIsTheInterfacesLookAndFollowsTheTheme)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
    };
    const Case cases[] = {
        {"the root", [] { return std::make_unique<ZolLookAndFeel>(); }},
        {"the font chooser's", [] { return std::make_unique<FontPanelColorProvider>(); }},
        {"the popup menus'", [] { return std::make_unique<JPopupMenuLookAndFeel>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<juce::LookAndFeel> look = c.make();
        ZolLookAndFeel *zol = as_zol(*look);
        ASSERT_NE(nullptr, zol);
        expect_follows_theme(*zol);
    }
}

TEST_F(DrawingLooks, ThePlainToolkitLookIsNot)
{
    juce::LookAndFeel_V4 plain;
    EXPECT_EQ(nullptr, as_zol(plain));
}

// The menu ground as drawn, at the middle of a small menu.
juce::Colour menu_ground(ZolLookAndFeel &look)
{
    juce::Image image(juce::Image::ARGB, 20, 12, true);
    {
        juce::Graphics g(image);
        look.drawPopupMenuBackground(g, image.getWidth(), image.getHeight());
    }
    return image.getPixelAt(10, 6);
}

// The default theme gives the old ground and text; a look made after a change, and the
// application's look made before it, take the theme's.
TEST_F(DrawingLooks, TheMenuGroundAndTextFollowTheTheme)
{
    {
        ZolLookAndFeel look;
        EXPECT_EQ(0xF3C6C6C6u, look.findColour(ZolLookAndFeel::popupBackgroundColourId).getARGB());
        EXPECT_EQ(0xFF1A1A1Au, look.findColour(juce::PopupMenu::textColourId).getARGB());
    }
    struct Case {
        const char *colour;
        int colourId;
    };
    const Case cases[] = {{"popupmenu_background", ZolLookAndFeel::popupBackgroundColourId},
                          {"popupmenu_text", juce::PopupMenu::textColourId}};
    const juce::Colour themed(0xFF20A040u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        ZolLookAndFeel application("Arial");
        const juce::Colour before = application.findColour(c.colourId);
        {
            HeldThemeColour held(c.colour);
            held.set(themed);
            ZolLookAndFeel made;
            EXPECT_EQ(themed, made.findColour(c.colourId));
            EXPECT_EQ(themed, application.findColour(c.colourId));
            if (c.colourId == ZolLookAndFeel::popupBackgroundColourId) {
                EXPECT_EQ(themed, menu_ground(application));
            }
        }
        EXPECT_EQ(before, application.findColour(c.colourId)) << "back with the table's";
    }
}

}  // namespace ZolLookAndFeel_derived_test
}  // namespace
