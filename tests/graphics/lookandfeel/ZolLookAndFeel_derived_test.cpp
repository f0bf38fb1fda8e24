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

}  // namespace ZolLookAndFeel_derived_test
}  // namespace
