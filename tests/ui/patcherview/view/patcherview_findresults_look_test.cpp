// SPDX-License-Identifier: GPL-3.0-or-later
/* The find results menu's look stands on the interface's own, ZolLookAndFeel, so what that
   draws from the theme reaches it too. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/lookandfeel_theme.h"
#include "ui/patcherview/view/patcherview_findresults.h"

namespace {
namespace patcherview_findresults_look_test {

class FindResultsLook : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(FindResultsLook, IsTheInterfacesLookAndFollowsTheTheme)
{
    ZolLookAndFeel *zol = lookandfeel_theme::as_zol(FindResultsLookAndFeel::get());
    ASSERT_NE(nullptr, zol);
    lookandfeel_theme::expect_follows_theme(*zol);
}

}  // namespace patcherview_findresults_look_test
}  // namespace
