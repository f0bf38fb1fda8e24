// SPDX-License-Identifier: GPL-3.0-or-later
/* A toolkit of its own for each test of a program whose tests draw or measure text without
   starting one. Fonts, cursors and shown components make the toolkit's desktop and its X
   connection; made with no message manager, the connection is never put on a message loop, so
   a later test's toolkit neither hears that display nor can take it off its loop at shutdown
   (an assertion, in whichever test shuts down next). Each test's toolkit (nested in any the
   test makes itself) takes the desktop with it when the test ends.
   A program installs it once, while it starts:
     [[maybe_unused]] const bool installed = toolkit_for_each_test::install();
   naming the test suites, if any, that must see the state before the toolkit starts. */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace toolkit_for_each_test {

class Listener : public testing::EmptyTestEventListener {
public:
    explicit Listener(std::initializer_list<const char *> before_toolkit_suites)
        : before(before_toolkit_suites.begin(), before_toolkit_suites.end())
    {
    }

private:
    void OnTestStart(const testing::TestInfo &test) override
    {
        if (before.count(test.test_suite_name())) return;
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void OnTestEnd(const testing::TestInfo &) override { toolkit.reset(); }
    const std::set<std::string> before;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

// Before main runs the tests: the listener must see the first test start.
inline bool install(std::initializer_list<const char *> before_toolkit_suites = {})
{
    testing::UnitTest::GetInstance()->listeners().Append(new Listener(before_toolkit_suites));
    return true;
}

}  // namespace toolkit_for_each_test
