// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup presenter: posts from any thread are shown once, the last one, on the main
   thread; freeing drops a pending update. */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <juce_events/juce_events.h>

#include "ui/widgets/popper.h"
#include "zol_popup.h"

namespace {
namespace popper_test {

namespace {

TEST(Popper, ShowsTheLastPostOnTheMainThread)
{
    struct Case { std::vector<std::string> posts; bool from_thread; std::string shown; };
    const Case cases[] = {
        {{}, false, ""},
        {{"a"}, false, "a"},
        {{"a", "b", "c"}, false, "c"},  // coalesced: the last one
        {{"x", "y"}, true, "y"},
        {{""}, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.posts));
        auto *presenter = static_cast<Popper *>(popup_new());
        ASSERT_NE(nullptr, presenter);
        auto post_all = [&] {
            for (const std::string &text : c.posts) popup_show(presenter, nullptr, text.c_str());
        };
        if (c.from_thread) std::thread(post_all).join();
        else post_all();
        EXPECT_EQ(c.shown, presenter->shownText());
        popup_free(presenter);
    }
}

TEST(Popper, FreeingWithAPendingPostAndNullAreSafe)
{
    void *presenter = popup_new();
    popup_show(presenter, nullptr, "never shown");
    popup_free(presenter);
    popup_show(nullptr, nullptr, "nowhere");
    popup_free(nullptr);
}

// Without a message loop, as in a headless run, no update could arrive: a post leaves the
// toolkit alone, which would only complain, and the text is shown when read.
TEST(Popper, PostsWithoutAMessageLoopLeaveTheToolkitAlone)
{
    ASSERT_EQ(nullptr, juce::MessageManager::getInstanceWithoutCreating());
    testing::internal::CaptureStderr();
    auto *presenter = static_cast<Popper *>(popup_new());
    popup_show(presenter, nullptr, "first");
    std::thread([&] { popup_show(presenter, nullptr, "second"); }).join();
    const std::string shown = presenter ? presenter->shownText() : "";
    popup_free(presenter);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("second", shown);
}

}  // namespace

}  // namespace popper_test
}  // namespace
