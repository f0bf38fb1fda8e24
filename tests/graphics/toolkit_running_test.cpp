// SPDX-License-Identifier: GPL-3.0-or-later
/* Every drawing test runs with the toolkit running, as the drawing layer always does in zolrt
   (support/toolkit_for_each_test.h says why). Only the high-DPI switch's tests see the state
   before the toolkit starts, which they test. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/toolkit_for_each_test.h"

namespace {
namespace toolkit_running_test {

[[maybe_unused]] const bool installed = toolkit_for_each_test::install({"JgraphicsDpi"});

TEST(ToolkitRunning, EveryDrawingTestHasAMessageManager)
{
    EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());
}

}  // namespace toolkit_running_test
}  // namespace
