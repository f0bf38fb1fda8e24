// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/console_capture.h"
#include "zol_oldclass.h"
#include "zol_post.h"

namespace {

TEST(Retired, EachCallSaysItIsGoneWithItsKind)
{
    struct Case {
        const char *text;
        int32_t kind;
        std::function<void *()> call;
    };
    const Case cases[] = {
        {"patchbox: no longer supported!", POST_KIND_ERROR, [] { return patchbox(nullptr); }},
        {"ed_new: no longer supported", POST_KIND_ERROR, [] { return ed_new(nullptr); }},
        {"ed_vis: no longer supported", POST_KIND_ERROR,
         [] { ed_vis(nullptr); return nullptr; }},
        {"ed_settext: no longer supported", POST_KIND_ERROR,
         [] { ed_settext(nullptr, "text", 4); return nullptr; }},
        {"off_new: not supported", POST_KIND_BUG, [] { return off_new(nullptr, 10, 10); }},
        {"off_free: not supported", POST_KIND_BUG, [] { off_free(nullptr); return nullptr; }},
        {"off_copy: not supported", POST_KIND_BUG, [] { off_copy(nullptr); return nullptr; }},
        {"off_copyrect: not supported", POST_KIND_BUG,
         [] { off_copyrect(nullptr); return nullptr; }},
        {"off_maxrect: not supported", POST_KIND_BUG,
         [] { off_maxrect(nullptr); return nullptr; }},
        {"off_size: not supported", POST_KIND_BUG, [] { off_size(nullptr); return nullptr; }},
        {"off_tooff: not supported", POST_KIND_BUG, [] { off_tooff(nullptr); return nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, c.call());
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.text, lines[0].text);
        EXPECT_EQ(c.kind, lines[0].kind);
        EXPECT_EQ(nullptr, lines[0].source);
    }
}

TEST(Retired, OffNewReportsEveryCall)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, off_new(nullptr));
    EXPECT_EQ(nullptr, off_new(nullptr));
    EXPECT_EQ(2u, console.count("off_new: not supported"));
}

}  // namespace
