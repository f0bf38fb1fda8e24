// SPDX-License-Identifier: GPL-3.0-or-later
/* Every style test runs with the toolkit running: the style menu's tests build popup menus,
   whose look-and-feel makes fonts, and with no toolkit of their own that would leave a desktop
   behind for the next shown menu's toolkit (support/toolkit_for_each_test.h). */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/toolkit_for_each_test.h"

namespace {
namespace style_toolkit_running_test {

[[maybe_unused]] const bool installed = toolkit_for_each_test::install();

TEST(StyleToolkitRunning, EveryStyleTestHasAMessageManager)
{
    EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());
}

}  // namespace style_toolkit_running_test
}  // namespace
