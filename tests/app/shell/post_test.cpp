// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "app/shell/post_internal.h"
#include "support/console_capture.h"

namespace {

// Posts through the console calls while a ConsoleCapture listens, then compares the captured lines
// with the expected source, kind and text. The calls without an object must give a null source,
// and the object calls must pass their pointer on unchanged. The number of lines is asserted
// before the rows are walked, because the loop indexes the expected table by the captured lines.
// Text sent to the debug output is captured apart from the console lines, which lets the later
// tests tell the two routes apart.
TEST(Post, KindsAndSources)
{
    ConsoleCapture capture;
    t_object *source = reinterpret_cast<t_object *>(0x1000);  // never read: not a live object
    post("p %d", 1);
    error("e %s", "x");
    post_warning_formatted("%s: bad number", "abc");
    post_bug_formatted("outlet_rm: wasn't in table");
    object_post(source, "op");
    object_error(source, "oe");
    object_warn(source, "ow");
    object_bug(source, "ob");
    struct Row { t_object *source; int32_t kind; const char *text; };
    const Row want[] = {
        {nullptr, POST_KIND_POST, "p 1"},
        {nullptr, POST_KIND_ERROR, "e x"},
        {nullptr, POST_KIND_WARNING, "abc: bad number"},
        {nullptr, POST_KIND_BUG, "outlet_rm: wasn't in table"},
        {source, POST_KIND_POST, "op"},
        {source, POST_KIND_ERROR, "oe"},
        {source, POST_KIND_WARNING, "ow"},
        {source, POST_KIND_BUG, "ob"},
    };
    std::vector<CapturedLine> lines = capture.lines();
    ASSERT_EQ(std::size(want), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(want[i].source, lines[i].source);
        EXPECT_EQ(want[i].kind, lines[i].kind);
        EXPECT_EQ(want[i].text, lines[i].text);
    }
}

// The 3000 characters come out as one line holding the first 2047; the rest is dropped, not
// carried into a second line.
TEST(Post, LongTextIsCutTo2047)
{
    ConsoleCapture capture;
    std::string long_text(3000, 'q');
    post("%s", long_text.c_str());
    ASSERT_EQ(1u, capture.lines().size());
    EXPECT_EQ(std::string(2047, 'q'), capture.lines()[0].text);
}

// Percent signs in an argument, or in the text given to poststring, must not be read as a format
// again: a second pass would look for a value for "%d" that nobody passed.
TEST(Post, FormattedTextIsLiteral)
{
    ConsoleCapture capture;
    post("%s", "100% sure %d");
    poststring("50%s");
    ASSERT_EQ(2u, capture.lines().size());
    EXPECT_EQ("100% sure %d", capture.lines()[0].text);
    EXPECT_EQ("50%s", capture.lines()[1].text);
}

TEST(Post, MirroringWritesOneDebugLinePerPost)
{
    ConsoleCapture capture;
    console_setmirror(1);
    post("mirrored %d", 7);
    // The mirror setting outlasts a single post, so it is switched off here; the total of one
    // debug text below proves the second post wrote none.
    console_setmirror(0);
    post("not mirrored");
    EXPECT_EQ(1u, capture.debugCount("mirrored 7\n"));
    EXPECT_EQ(1u, capture.debugTexts().size());
}

TEST(Post, CpostWritesTextAsGiven)
{
    ConsoleCapture capture;
    cpost("low %s level\n", "down");
    // The newline is the caller's own, from the format string.
    EXPECT_EQ(1u, capture.debugCount("low down level\n"));
    EXPECT_TRUE(capture.lines().empty());  // not a console line
}

}  // namespace
