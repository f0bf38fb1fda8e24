// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text: refused without text or without a display to hold it; with one,
   the bytes given (and only those) come back from the clipboard as the same characters. Text
   another program holds comes whole, also past the toolkit's first piece and when it is sent
   in pieces; more than a paste may take is refused with a word; bytes that are no UTF-8 are
   read as Mac Roman, said once. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "hosting/clipboard/selection_owner.h"
#include "hosting/clipboard/sysclipboard_internal.h"
#include "platform/selection_os.h"
#include "support/console_capture.h"
#include "support/scoped_env.h"
#include "zol_sysmem.h"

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

// A text of the given size whose every line differs, so a lost or doubled piece shows.
// The clipboard's text as a paste reads it; "(no text)" when the paste gets none.
std::string pasted()
{
    char *got = nullptr;
    t_ptr_size length = 0;
    if (sysclipboard_getsystemtext(&got, &length) != 0 || !got) return "(no text)";
    std::string text(got, length);
    sysmem_freeptr(got);
    return text;
}

std::string numbered_text(size_t size)
{
    std::string text;
    for (size_t line = 0; text.size() < size; ++line) text += "line " + std::to_string(line) + "\n";
    text.resize(size);
    return text;
}

TEST(SysClipboard, AnotherProgramsTextComesWholeAlsoInPieces)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name;
        size_t size, piece;
        int incremental;  // transfers in pieces expected to end
    };
    const Case cases[] = {{"small, one property", 40, 1 << 20, 0},
                          {"past the toolkit's piece, one property", 600000, 1 << 20, 0},
                          {"in pieces", 1500000, 65536, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = numbered_text(c.size);
        SelectionOwner owner(text, c.piece);
        ASSERT_TRUE(owner.ready());
        char *got = nullptr;
        t_ptr_size length = 0;
        ASSERT_EQ(0, sysclipboard_getsystemtext(&got, &length));
        ASSERT_NE(nullptr, got);
        EXPECT_EQ(text.size(), length);
        EXPECT_TRUE(text == std::string(got, length));
        sysmem_freeptr(got);
        EXPECT_EQ(c.incremental, owner.incrementalDone.load());
    }
    // What the runtime put itself still comes back through the toolkit.
    ASSERT_EQ(0, sysclipboard_setsystemtext("own text", 8));
    EXPECT_EQ("own text", pasted());
}

TEST(SysClipboard, ASelectionLargerThanAllowedIsRefusedAndAnAbsentOneIsNone)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string text = numbered_text(300000);
    for (size_t piece : {size_t(1) << 20, size_t(65536)}) {
        SCOPED_TRACE(piece);
        SelectionOwner owner(text, piece);
        ASSERT_TRUE(owner.ready());
        char *got = nullptr;
        size_t length = 0;
        EXPECT_EQ(OS_SELECTION_TOOLARGE,
                  os_selection_readtext("CLIPBOARD", 100000, 5000, &got, &length));
        EXPECT_EQ(nullptr, got);
        EXPECT_EQ(OS_SELECTION_READ,
                  os_selection_readtext("CLIPBOARD", text.size(), 5000, &got, &length));
        EXPECT_EQ(text.size(), length);
        std::free(got);
    }
    char *got = nullptr;
    size_t length = 0;
    EXPECT_EQ(OS_SELECTION_NONE,
              os_selection_readtext("ZOL_NO_SUCH_SELECTION", 100, 5000, &got, &length));
}

}  // namespace

TEST(SysClipboard, AnotherProgramsTextThatIsNoUtf8IsReadAsMacRomanAndSaidOnce)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name, *held, *pasted;
        size_t warnings;
    };
    const Case cases[] = {{"a stray high byte", "caf\xe9 au lait", "caf\xc3\x88 au lait", 1},
                          {"a cut sequence", "ab\xe2\x82", "ab\xe2\x80\x9a\xc3\x87", 1},
                          {"well-formed text", "caf\xc3\xa9", "caf\xc3\xa9", 0}};
    const std::string said = "paste: the clipboard text is not UTF-8: read as macroman";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectionOwner owner(c.held, 1 << 20);
        ASSERT_TRUE(owner.ready());
        ConsoleCapture console;
        char *got = nullptr;
        t_ptr_size length = 0;
        ASSERT_EQ(0, sysclipboard_getsystemtext(&got, &length));
        ASSERT_NE(nullptr, got);
        EXPECT_EQ(std::string(c.pasted), std::string(got, length));
        sysmem_freeptr(got);
        EXPECT_EQ(c.warnings, console.count(said)) << console.joined();
    }
}

TEST(SysClipboard, GettextFillsAHandleAndReportsTheLength)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name, *text;
        bool handle;
        int32_t result;
    };
    const Case cases[] = {
        {"text outside ASCII", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb5", true, 0},
        {"an empty text", "", true, 0},
        {"no handle", "counted", false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const t_ptr_size size = std::strlen(c.text);
        ASSERT_EQ(0, sysclipboard_settext(c.text, size));
        t_handle h = c.handle ? sysmem_newhandle(0) : nullptr;
        t_ptr_size length = 12345;
        EXPECT_EQ(c.result, sysclipboard_gettext(&length, h));
        EXPECT_EQ(size, length);
        if (h) {
            EXPECT_EQ(size + 2, sysmem_handlesize(h));
            EXPECT_EQ(std::string(c.text), std::string(*h));
            EXPECT_EQ(0, std::memcmp(*h, c.text, size));
            sysmem_freehandle(h);
        }
    }
    t_handle h = sysmem_newhandle(0);
    EXPECT_EQ(0, sysclipboard_gettext(nullptr, h));  // the length is optional
    sysmem_freehandle(h);
}

TEST(SysClipboard, WithoutADisplayTheCallsRefuse)
{
    ScopedEnv env("DISPLAY", nullptr);
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 7;
    EXPECT_EQ(-1, sysclipboard_gettext(&length, h));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(-1, sysclipboard_settext("x", 1));
    EXPECT_EQ(-1, sysclipboard_getimage(nullptr));
    EXPECT_EQ(-1, sysclipboard_getimage(h));
    sysmem_freehandle(h);
}

TEST(SysClipboard, OwnTextPutAfterAnotherProgramsComesBackFromTheToolkit)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    {
        SelectionOwner other("theirs", 1 << 20);
        ASSERT_TRUE(other.ready());
        ASSERT_EQ(0, sysclipboard_setsystemtext("ours \xc3\xa9", 7));
        EXPECT_EQ("ours \xc3\xa9", pasted());
    }
    // Another program taking the clipboard back is read again on our own connection.
    SelectionOwner again("theirs again", 1 << 20);
    ASSERT_TRUE(again.ready());
    EXPECT_EQ("theirs again", pasted());
}
