// SPDX-License-Identifier: GPL-3.0-or-later
/* Every widget test runs with the toolkit running, as widgets always do in zolrt: the text
   field's tests measure text with no toolkit of their own, which would leave a desktop behind
   for the next test's toolkit (support/toolkit_for_each_test.h). Only the popper's tests see
   the state before the toolkit starts, which they test. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/toolkit_for_each_test.h"

namespace {
namespace toolkit_running_test {

[[maybe_unused]] const bool installed = toolkit_for_each_test::install({"Popper"});

TEST(ToolkitRunning, EveryWidgetTestHasAMessageManager)
{
    EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());
}

}  // namespace toolkit_running_test
}  // namespace
