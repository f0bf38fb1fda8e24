// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal dialogs' front: what reaches the window layer and what comes back. A dialog is
   never asked while dialogs are suppressed, in a headless run or off the main thread; a button
   the caller did not offer counts as none, and an entered text always fits the caller's
   buffer, cut between characters. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "app/shell/application.h"
#include "app/shell/system/sysdialog_internal.h"
#include "kernel/files/dialogsettings_internal.h"
#include "support/dialog_standin.h"

namespace {

TEST(SysDialog, TheButtonPressedComesBackWhenItWasOffered)
{
    struct Case {
        const char *b2;
        const char *b3;
        int32_t answered;
        int32_t want;
        size_t offered;
    };
    const Case cases[] = {
        {"Cancel", nullptr, 1, 1, 2}, {"Cancel", nullptr, 2, 2, 2},
        {"Cancel", nullptr, 3, 0, 2}, {"Cancel", nullptr, -1, 0, 2},
        {nullptr, nullptr, 1, 1, 1},  {"No", "Cancel", 3, 3, 3},
        {nullptr, "ignored", 2, 0, 1},  // the list ends at the first null
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.answered) + " of " + std::to_string(c.offered));
        DialogStandIn person;
        person.button = c.answered;
        EXPECT_EQ(c.want, sysdialog_modal("Title", "Message", "OK", c.b2, c.b3));
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ("Title", person.asked[0].title);
        EXPECT_EQ("Message", person.asked[0].message);
        ASSERT_EQ(c.offered, person.asked[0].buttons.size());
        EXPECT_EQ("OK", person.asked[0].buttons[0]);
    }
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
        char out[16] = "stale";
        int32_t question = sysdialog_modal("T", "M", "OK", "Cancel", nullptr);
        int32_t entry = sysdialog_textentry("T", "untitled", out, sizeof out);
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
    int32_t question = -1;
    int32_t entry = -1;
    std::thread other([&] {
        char out[8];
        question = sysdialog_modal("T", "M", "OK", nullptr, nullptr);
        entry = sysdialog_textentry("T", "x", out, sizeof out);
    });
    other.join();
    EXPECT_EQ(0, question);
    EXPECT_EQ(0, entry);
    EXPECT_TRUE(person.asked.empty());
    EXPECT_EQ(0, sysdialog_modal("T", "M", nullptr, "Cancel", nullptr));  // no first button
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
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(c.want, sysdialog_textentry("Settings Filename", "untitled", out, c.size));
        EXPECT_STREQ(c.got, out);
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ("untitled", person.asked[0].message);
    }
    DialogStandIn person;
    person.entered = 1;
    EXPECT_EQ(0, sysdialog_textentry("T", "x", nullptr, 8));
    char out[4];
    EXPECT_EQ(0, sysdialog_textentry("T", "x", out, 0));
    EXPECT_TRUE(person.asked.empty());
}

}  // namespace
