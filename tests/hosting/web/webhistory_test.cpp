// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box's history and back/forward stack: one entry per address, newest first; steps
   back and forward; a new page after a step back drops the forward part; both bounded. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosting/web/webhistory.h"

namespace webhistory_test {

// Copies the addresses in entry order, so one comparison checks which entries exist and their
// order.
std::vector<std::string> urls(const WebHistory &h)
{
    std::vector<std::string> out;
    for (const WebHistoryEntry &e : h.entries()) out.push_back(e.url);
    return out;
}

// Copies the stack into a vector through its iterators, so a test can compare it with a literal
// list; the front is the newest page.
std::vector<std::string> stack(const WebHistory &h)
{
    return {h.stack().begin(), h.stack().end()};
}

TEST(WebHistory, SamePageTwiceIsOneEntryOfOneVisit)
{
    WebHistory h;
    // The first page is recorded without a recordNext() before it.
    h.add("http://a.org/x", "X", 10);
    h.recordNext();
    // Even after recordNext(), adding the address that is already current changes nothing: the
    // visit count stays 1, the time stays 10 and the title stays "X".
    h.add("http://a.org/x", "X again", 20);
    ASSERT_EQ(1u, h.entries().size());
    EXPECT_EQ(1, h.entries().front().views);
    EXPECT_EQ(10, h.entries().front().last_access);
    EXPECT_EQ("X", h.entries().front().title);
    EXPECT_EQ(std::vector<std::string>{"http://a.org/x"}, stack(h));
}

TEST(WebHistory, AnOlderPageComesToTheFrontWithOneVisitMore)
{
    WebHistory h;
    // The third add finds page 1 already listed, so its entry moves to the front and its count
    // goes from 1 to 2. The stack is not merged that way: it holds page 1 twice, once for each
    // time it was reached.
    for (const char *u : {"http://a/1", "http://a/2", "http://a/1"}) {
        h.recordNext();
        h.add(u, std::string("t") + u, 5);
    }
    EXPECT_EQ((std::vector<std::string>{"http://a/1", "http://a/2"}), urls(h));
    EXPECT_EQ(2, h.entries().front().views);
    EXPECT_EQ((std::vector<std::string>{"http://a/1", "http://a/2", "http://a/1"}), stack(h));
}

TEST(WebHistory, RecordedAddresses)
{
    struct Case {
        const char *url;
        const char *recorded;
    };
    // An address without a path gains a closing slash, and so does about:blank, which has no slash
    // at all. Addresses with a path stay as given, and an empty one is not recorded in either
    // list.
    const Case cases[] = {
        {"http://example.org", "http://example.org/"},
        {"http://example.org/", "http://example.org/"},
        {"http://example.org/a", "http://example.org/a"},
        {"about:blank", "about:blank/"},
        {"file:///tmp/a.html", "file:///tmp/a.html"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        WebHistory h;
        h.add(c.url, "", 1);
        if (!c.recorded[0]) {
            EXPECT_TRUE(h.entries().empty());
            EXPECT_TRUE(h.stack().empty());
        } else {
            ASSERT_EQ(1u, h.entries().size());
            EXPECT_EQ(c.recorded, h.entries().front().url);
        }
    }
}

TEST(WebHistory, OnePageHasNoStepEitherWay)
{
    WebHistory h;
    EXPECT_FALSE(h.canBack());
    EXPECT_FALSE(h.canForward());
    h.add("http://a/1", "", 1);
    EXPECT_FALSE(h.canBack());
    EXPECT_FALSE(h.canForward());
    // A step that cannot be made returns null and leaves the position at 0.
    EXPECT_EQ(nullptr, h.back());
    EXPECT_EQ(nullptr, h.forward());
    EXPECT_EQ(0u, h.position());
}

TEST(WebHistory, BackThenANewPageDropsTheForwardEntries)
{
    WebHistory h;
    for (const char *u : {"http://a/1", "http://a/2", "http://a/3"}) {
        h.recordNext();
        h.add(u, "", 1);
    }
    // The step itself moves the position, from 0 (page 3) to 1 (page 2); the stack keeps all three
    // pages.
    const std::string *to = h.back();
    ASSERT_NE(nullptr, to);
    EXPECT_EQ("http://a/2", *to);
    h.add(*to, "", 2);  // the page the step reached: not recorded again
    EXPECT_EQ((std::vector<std::string>{"http://a/3", "http://a/2", "http://a/1"}), stack(h));
    EXPECT_TRUE(h.canForward());
    EXPECT_TRUE(h.canBack());

    h.recordNext();
    // With the position on page 2 in 3, 2, 1, the new page first drops page 3, then goes in front
    // of page 2, and the position returns to 0.
    h.add("http://a/4", "", 3);
    EXPECT_EQ((std::vector<std::string>{"http://a/4", "http://a/2", "http://a/1"}), stack(h));
    EXPECT_EQ(0u, h.position());
    EXPECT_FALSE(h.canForward());
}

TEST(WebHistory, ForwardReturnsToTheNewerPage)
{
    WebHistory h;
    for (const char *u : {"http://a/1", "http://a/2"}) {
        h.recordNext();
        h.add(u, "", 1);
    }
    ASSERT_NE(nullptr, h.back());
    // No recordNext() comes before this add, so it counts as the arrival of the step and page 2
    // stays reachable forward.
    h.add("http://a/1", "", 2);
    const std::string *to = h.forward();
    ASSERT_NE(nullptr, to);
    EXPECT_EQ("http://a/2", *to);
    h.add(*to, "", 3);
    EXPECT_EQ((std::vector<std::string>{"http://a/2", "http://a/1"}), stack(h));
    EXPECT_FALSE(h.canForward());
}

TEST(WebHistory, KeepsTheNewestThousandOfEach)
{
    WebHistory h;
    // Adding pages 0 to 1004 makes 1005 pages, five more than the thousand kept. Pages 0 to 4 fall
    // off the old end, which leaves page 5 as the last of both lists.
    for (int i = 0; i < 1005; ++i) {
        h.recordNext();
        h.add("http://a/" + std::to_string(i), "", i);
    }
    ASSERT_EQ(WebHistory::most, h.entries().size());
    ASSERT_EQ(WebHistory::most, h.stack().size());
    EXPECT_EQ("http://a/1004", h.entries().front().url);
    EXPECT_EQ("http://a/5", h.entries().back().url);
    EXPECT_EQ("http://a/5", h.stack().back());
}

}  // namespace webhistory_test
