// SPDX-License-Identifier: GPL-3.0-or-later
/* Every drawing test runs with the toolkit running, as the drawing layer always does in zolrt.
   Fonts, cursors and shown components make the toolkit's desktop and its X connection; made
   with no message manager, the connection is never put on a message loop, so a later test's
   toolkit neither hears that display nor can take it off its loop at shutdown (an assertion).
   Each test therefore gets a toolkit of its own (nested in any the test makes itself), and the
   toolkit's shutdown at its end takes the desktop with it. Only the high-DPI switch's tests
   see the state before the toolkit starts, which they test. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace {
namespace toolkit_running_test {

const char *const before_toolkit_suite = "JgraphicsDpi";

class ToolkitForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &test) override
    {
        if (std::strcmp(test.test_suite_name(), before_toolkit_suite) == 0) return;
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void OnTestEnd(const testing::TestInfo &) override { toolkit.reset(); }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

// The listener goes in while the program starts, before main runs the tests.
[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ToolkitForEachTest);
    return true;
}();

TEST(ToolkitRunning, EveryDrawingTestHasAMessageManager)
{
    EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());
}

}  // namespace toolkit_running_test
}  // namespace
