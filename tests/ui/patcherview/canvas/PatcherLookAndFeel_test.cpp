// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher views' shared look stands on the interface's own, ZolLookAndFeel, so what that
   draws from the theme reaches the canvas too. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/lookandfeel_theme.h"
#include "ui/patcherview/canvas/PatcherLookAndFeel.h"

namespace {
namespace PatcherLookAndFeel_test {

class PatcherLook : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(PatcherLook, IsTheInterfacesLookAndFollowsTheTheme)
{
    ZolLookAndFeel *zol = lookandfeel_theme::as_zol(PatcherLookAndFeel::get());
    ASSERT_NE(nullptr, zol);
    lookandfeel_theme::expect_follows_theme(*zol);
}

}  // namespace PatcherLookAndFeel_test
}  // namespace
