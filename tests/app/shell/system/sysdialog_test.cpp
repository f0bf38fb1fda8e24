// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal dialogs' front: what reaches the window layer and what comes back. A dialog is
   never asked while dialogs are suppressed, in a headless run or off the main thread; a button
   the caller did not offer counts as none while the close box always answers 3; texts are cut
   to their fields and an entered text to the caller's buffer, between characters; the
   no-cancel setting holds for one alert. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/application.h"
#include "app/shell/system/sysdialog_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "support/dialog_standin.h"
#include "zol_app.h"

namespace {
namespace sysdialog_test {

TEST(SysDialog, TheButtonPressedComesBackWhenItWasOfferedAndTheCloseBoxAlways)
{
    struct Case {
        const char *b1, *b2, *b3;
        int32_t answered;
        int32_t want;
        std::vector<std::string> shown;
    };
    // Answers are numbered by label position and not by what is visible: with just No and Cancel
    // shown, an answer of 1 still gives 0. Answer 3 passes even when there is no third button,
    // while -1 and 4 give 0.
    const Case cases[] = {
        {"OK", "Cancel", nullptr, 1, 1, {"OK", "Cancel"}},
        {"OK", "Cancel", nullptr, 2, 2, {"OK", "Cancel"}},
        {"OK", "Cancel", nullptr, 3, 3, {"OK", "Cancel"}},  // the close box
        {"OK", "Cancel", nullptr, -1, 0, {"OK", "Cancel"}},
        {"OK", nullptr, nullptr, 2, 0, {"OK"}},             // a hidden button
        {"", "No", "Cancel", 1, 0, {"No", "Cancel"}},
        {nullptr, "", "", 3, 3, {}},
        {"Yes", "No", "Cancel", 4, 0, {"Yes", "No", "Cancel"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.answered) + " of " + std::to_string(c.shown.size()));
        DialogStandIn person;
        person.button = c.answered;
        EXPECT_EQ(c.want, sysdialog_modal(nullptr, "Message", "Explanation", c.b1, c.b2, c.b3));
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ("Message", person.asked[0].message);
        EXPECT_EQ("Explanation", person.asked[0].explanation);
        EXPECT_EQ(c.shown, person.asked[0].buttons);
    }
}

TEST(SysDialog, TextsAreCutToTheirFieldsBetweenCharacters)
{
    const std::string e_acute = "\xc3\xa9";
    struct Case {
        const char *name;
        std::string given;
        size_t message;  // bytes kept as message or explanation
        size_t label;    // bytes kept as a label
    };
    // A message keeps at most 511 bytes and a label 127. With 510 letters and a two-byte
    // character, byte 511 would be half of that character, so the cut falls back to 510. With 126
    // letters before it the label keeps 126, but the message has room for all 128; with 125 the
    // character ends exactly at 127 and stays.
    const Case cases[] = {
        {"short", "fits", 4, 4},
        {"511 bytes", std::string(511, 'm'), 511, 127},
        {"512 bytes", std::string(512, 'm'), 511, 127},
        {"a character across 511", std::string(510, 'm') + e_acute, 510, 127},
        {"a character across 127", std::string(126, 'm') + e_acute, 128, 126},
        {"a character ending at 127", std::string(125, 'm') + e_acute, 127, 127},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogStandIn person;
        person.button = 1;
        sysdialog_modal(nullptr, c.given.c_str(), c.given.c_str(), c.given.c_str(),
                        c.given.c_str(), c.given.c_str());
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ(c.given.substr(0, c.message), person.asked[0].message);
        EXPECT_EQ(c.given.substr(0, c.message), person.asked[0].explanation);
        for (const std::string &label : person.asked[0].labels)
            EXPECT_EQ(c.given.substr(0, c.label), label);
    }
}

TEST(SysDialog, NoCancelLeavesOutTheThirdLabelOfTheNextAlertOnly)
{
    DialogStandIn person;
    person.button = 3;
    wind_nocancel();
    EXPECT_EQ(3, sysdialog_modal(nullptr, "first", "", "Yes", "No", "Cancel"));  // close box
    EXPECT_EQ(3, sysdialog_modal(nullptr, "second", "", "Yes", "No", "Cancel"));
    ASSERT_EQ(2u, person.asked.size());
    // The third label is blanked where it stands and the list keeps its three entries, so the
    // numbers of the other buttons do not change.
    EXPECT_EQ((std::vector<std::string>{"Yes", "No", ""}), person.asked[0].labels);
    EXPECT_EQ((std::vector<std::string>{"Yes", "No", "Cancel"}), person.asked[1].labels);
    // An alert that could not be shown uses the setting up as well.
    wind_nocancel();
    dialog_setsuppressed(1);
    EXPECT_EQ(0, sysdialog_modal(nullptr, "hidden", "", "Yes", "No", "Cancel"));
    dialog_setsuppressed(0);
    sysdialog_modal(nullptr, "third", "", "Yes", "No", "Cancel");
    ASSERT_EQ(3u, person.asked.size());
    EXPECT_EQ("Cancel", person.asked[2].labels[2]);
}

TEST(SysDialog, NothingIsAskedWhereNoOneCouldAnswer)
{
    char argv0[] = "zolrt";
    char headless[] = "--headless";
    char *arguments[] = {argv0, headless};
    struct Case {
        const char *why;
        void (*enter)(char **);
        void (*leave)();
    };
    // Each entry pairs a way into the state with its way out. The suppressing lambda ignores the
    // argument list but takes it so that both fit one function pointer type.
    const Case cases[] = {
        {"suppressed", [](char **) { dialog_setsuppressed(1); },
         [] { dialog_setsuppressed(0); }},
        {"headless", [](char **args) { application_setarguments(2, args); },
         [] { application_setarguments(0, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        DialogStandIn person;
        person.button = 1;
        person.entered = 1;
        person.text = "typed";
        c.enter(arguments);
        // Old content in the caller's buffer must not pass for an entered text, so a refused entry
        // has to clear it.
        char out[16] = "stale";
        int32_t question = sysdialog_modal(nullptr, "T", "M", "OK", "Cancel", nullptr);
        int32_t entry = sysdialog_textentry("T", "untitled", out, sizeof out);
        // The state is left before anything is compared, so a failed check cannot carry it into
        // the next case.
        c.leave();
        EXPECT_EQ(0, question);
        EXPECT_EQ(0, entry);
        EXPECT_STREQ("", out);
        EXPECT_TRUE(person.asked.empty());
    }
    EXPECT_EQ(0, application_isheadless());
}

TEST(SysDialog, AnotherThreadIsAnsweredAtOnceWithoutAsking)
{
    DialogStandIn person;
    person.button = 1;
    person.entered = 1;
    // Both results start at -1, so a 0 has to come from the calls on the other thread.
    int32_t question = -1;
    int32_t entry = -1;
    std::thread other([&] {
        char out[8];
        question = sysdialog_modal(nullptr, "T", "M", "OK", nullptr, nullptr);
        entry = sysdialog_textentry("T", "x", out, sizeof out);
    });
    // The lambda writes to these locals by reference; joining makes its results readable here and
    // keeps the thread from outliving them.
    other.join();
    EXPECT_EQ(0, question);
    EXPECT_EQ(0, entry);
    EXPECT_TRUE(person.asked.empty());
}

TEST(SysDialog, AnEnteredTextFitsTheBufferCutBetweenCharacters)
{
    struct Case {
        int32_t answered;
        const char *typed;
        size_t size;
        int32_t want;
        const char *got;
    };
    // The size counts the terminating zero, so 5 bytes hold "abcd". Size 4 leaves three bytes for
    // text, and the third would be only the first half of the two-byte character, which gives
    // "ab".
    const Case cases[] = {
        {1, "mine", 16, 1, "mine"},
        {0, "mine", 16, 0, ""},            // cancelled: nothing, even if the layer wrote
        {1, "abcdefgh", 5, 1, "abcd"},
        {1, "ab\xc3\xa9z", 4, 1, "ab"},    // "é" does not fit whole: left out
        {1, "", 8, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DialogStandIn person;
        person.entered = c.answered;
        person.text = c.typed;
        char out[32];
        // The fill has no zero byte, so the comparison below also checks that the text is
        // terminated.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(c.want, sysdialog_textentry("Settings Filename", "untitled", out, c.size));
        EXPECT_STREQ(c.got, out);
        ASSERT_EQ(1u, person.asked.size());
        // The suggested text travels in the request's message field.
        EXPECT_EQ("untitled", person.asked[0].message);
    }
    DialogStandIn person;
    person.entered = 1;
    EXPECT_EQ(0, sysdialog_textentry("T", "x", nullptr, 8));
    char out[4];
    EXPECT_EQ(0, sysdialog_textentry("T", "x", out, 0));
    EXPECT_TRUE(person.asked.empty());
}

}  // namespace sysdialog_test
}  // namespace
