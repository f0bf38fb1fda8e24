// SPDX-License-Identifier: GPL-3.0-or-later
/* Every module test runs with the toolkit running: boxes with a text field measure their text
   when made, which makes fonts, and with no toolkit of their own that would leave a desktop
   behind for the next on-screen test's toolkit (support/toolkit_for_each_test.h). */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/toolkit_for_each_test.h"

namespace {
namespace module_toolkit_running_test {

[[maybe_unused]] const bool installed = toolkit_for_each_test::install();

TEST(ModuleToolkitRunning, EveryModuleTestHasAMessageManager)
{
    EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());
}

}  // namespace module_toolkit_running_test
}  // namespace
