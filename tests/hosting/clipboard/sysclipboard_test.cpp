// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text: refused without text or without a display to hold it; with one,
   the bytes given (and only those) come back from the clipboard as the same characters. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>

#include "hosting/clipboard/sysclipboard_internal.h"
#include "support/scoped_env.h"

namespace {

TEST(SysClipboard, RefusedWithoutTextOrDisplay)
{
    EXPECT_EQ(-1, sysclipboard_setsystemtext(nullptr, 0));
    ScopedEnv env("DISPLAY", nullptr);
    EXPECT_EQ(-1, sysclipboard_setsystemtext("text", 4));
}

TEST(SysClipboard, TheTextComesBack)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *text;
        size_t length;
        const char *want;
    };
    const Case cases[] = {
        {"plain", 5, "plain"},
        {"h\xc3\xa9llo \xe2\x82\xac", std::strlen("h\xc3\xa9llo \xe2\x82\xac"),
         "h\xc3\xa9llo \xe2\x82\xac"},
        {"abcdef", 3, "abc"},  // only the bytes given
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        juce::SystemClipboard::copyTextToClipboard("before");
        ASSERT_EQ(0, sysclipboard_setsystemtext(c.text, c.length));
        EXPECT_EQ(juce::String::fromUTF8(c.want), juce::SystemClipboard::getTextFromClipboard());
    }
}

}  // namespace
