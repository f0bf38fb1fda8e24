// SPDX-License-Identifier: GPL-3.0-or-later
/* The look of the window menu bar's popups stands on the interface's own, ZolLookAndFeel, so
   what that draws from the theme reaches them too. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/lookandfeel_theme.h"
#include "ui/windows/menus/WindowMenuBar.h"

namespace {
namespace MenuHighlightLookAndFeel_test {

class MenuHighlightLook : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(MenuHighlightLook, IsTheInterfacesLookAndFollowsTheTheme)
{
    MenuHighlightLookAndFeel look;
    ZolLookAndFeel *zol = lookandfeel_theme::as_zol(look);
    ASSERT_NE(nullptr, zol);
    lookandfeel_theme::expect_follows_theme(*zol);
}

}  // namespace MenuHighlightLookAndFeel_test
}  // namespace
