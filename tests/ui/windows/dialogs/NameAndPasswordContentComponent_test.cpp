// SPDX-License-Identifier: GPL-3.0-or-later
/* The name-and-password prompt on a real display, reached as callers reach it, through the
   values of "name+password" and "name+password+remember": what it shows, what "Connect" and
   "Cancel" leave in the caller's buffers, and the cut of entries longer than the buffers. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "support/gui/hang_guard.h"
#include "support/gui/window_manager_names.h"
#include "ui/windows/dialogs/NameAndPasswordContentComponent.h"
#include "ui/windows/dialogs/NativeDialogWindow.h"

namespace {
namespace NameAndPasswordContentComponent_test {

using Prompt = int32_t (*)(char *, char *);
using PromptRemember = int32_t (*)(char *, char *, char *);

bool have_display()
{
    return window_manager_names::display_names_made() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

struct Seen {
    bool shown = false;
    std::string title, nameLabel, passwordLabel, name, password, cancel, connect;
    bool rememberShown = false;
    bool rememberOn = false;
    bool masked = false;
    int width = 0, height = 0;
};

NameAndPasswordContentComponent *find_content(juce::Component *c)
{
    if (!c) return nullptr;
    if (auto *found = dynamic_cast<NameAndPasswordContentComponent *>(c)) return found;
    for (juce::Component *child : c->getChildren())
        if (auto *found = find_content(child)) return found;
    return nullptr;
}

using HangGuard = ModalHangGuard;

// Posts the person: reads the prompt, types name and password over what it offers, sets the
// box and presses the button labelled press.
void person(Seen &seen, std::string name, std::string password, bool remember,
            std::string press)
{
    juce::MessageManager::callAsync([&seen, name, password, remember, press] {
        NameAndPasswordContentComponent *c =
            find_content(juce::Component::getCurrentlyModalComponent());
        if (!c) return;
        seen.shown = true;
        seen.title = c->title.getText().toStdString();
        seen.nameLabel = c->nameLabel.getText().toStdString();
        seen.passwordLabel = c->passwordLabel.getText().toStdString();
        seen.name = c->name.getText().toStdString();
        seen.password = c->password.getText().toStdString();
        seen.cancel = c->cancel.getButtonText().toStdString();
        seen.connect = c->connect.getButtonText().toStdString();
        seen.rememberShown = c->remember.isVisible();
        seen.rememberOn = c->remember.getToggleState();
        seen.masked = c->password.getPasswordCharacter() != 0;
        seen.width = c->getWidth();
        seen.height = c->getHeight();
        c->name.setText(name);
        c->password.setText(password);
        if (c->remember.isVisible() && c->remember.getToggleState() != remember)
            c->remember.triggerClick();
        juce::Component::SafePointer<NameAndPasswordContentComponent> alive(c);
        juce::MessageManager::callAsync([alive, press] {
            if (!alive) return;
            if (press == "Connect") alive->connect.triggerClick();
            else alive->cancel.triggerClick();
        });
    });
}

class NameAndPassword : public testing::Test {
protected:
    void SetUp() override
    {
        if (!have_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        dialog_setsuppressed(0);
        nameandpassword_bind();
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(NameAndPassword, ConnectFillsTheBuffersThroughTheBoundSymbols)
{
    auto plain = reinterpret_cast<Prompt>(gensym("name+password")->s_thing);
    auto remembering = reinterpret_cast<PromptRemember>(gensym("name+password+remember")->s_thing);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, remembering);
    struct Case {
        const char *name;
        bool withFlag;
        char flag;
        const char *press;
        int32_t answer;
        const char *wantName;
        const char *wantPassword;
        char wantFlag;
    };
    const Case cases[] = {
        {"connect", false, 0, "Connect", 1, "ada", "pa55", 0},
        {"cancel", false, 0, "Cancel", 0, "offered", "offeredpw", 0},
        {"connect remembering", true, 0, "Connect", 1, "ada", "pa55", 1},
        {"connect forgetting", true, 1, "Connect", 1, "ada", "pa55", 0},
        {"cancel keeps the flag", true, 1, "Cancel", 0, "offered", "offeredpw", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[nameandpassword_size] = "offered";
        char password[nameandpassword_size] = "offeredpw";
        char flag = c.flag;
        Seen seen;
        person(seen, "ada", "pa55", c.wantFlag != 0, c.press);
        HangGuard guard;
        int32_t answer = c.withFlag ? remembering(name, password, &flag) : plain(name, password);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ("enter name and password", seen.title);
        EXPECT_EQ("Name:", seen.nameLabel);
        EXPECT_EQ("Password:", seen.passwordLabel);
        EXPECT_EQ("Cancel", seen.cancel);
        EXPECT_EQ("Connect", seen.connect);
        EXPECT_EQ("offered", seen.name);
        EXPECT_EQ("offeredpw", seen.password);
        EXPECT_TRUE(seen.masked);
        EXPECT_EQ(430, seen.width);
        EXPECT_EQ(220, seen.height);
        EXPECT_EQ(c.withFlag, seen.rememberShown);
        if (c.withFlag) {
            EXPECT_EQ(c.flag != 0, seen.rememberOn);
        }
        EXPECT_EQ(c.answer, answer);
        EXPECT_STREQ(c.wantName, name);
        EXPECT_STREQ(c.wantPassword, password);
        EXPECT_EQ(c.wantFlag, flag);
    }
}

TEST_F(NameAndPassword, SuppressedItAnswersNoWithoutAWindow)
{
    dialog_setsuppressed(1);
    char name[nameandpassword_size] = "kept";
    char password[nameandpassword_size] = "kept";
    EXPECT_EQ(0, nameandpassword_prompt(name, password));
    EXPECT_STREQ("kept", name);
    dialog_setsuppressed(0);
}

TEST_F(NameAndPassword, TheContentsLayoutAndItsBoxOnlyWithAFlag)
{
    using Rect = juce::Rectangle<int>;
    const bool on = true;
    struct Case {
        const char *name;
        const bool *remember;
        bool box;
    };
    const Case cases[] = {{"with a flag", &on, true}, {"without one", nullptr, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NameAndPasswordContentComponent content("Log in", "ada", "secret", c.remember);
        EXPECT_EQ(430, content.getWidth());
        EXPECT_EQ(220, content.getHeight());
        EXPECT_EQ(Rect(50, 24, 330, 46), content.title.getBounds());
        EXPECT_EQ(Rect(180, 75, 230, 25), content.name.getBounds());
        EXPECT_EQ(Rect(180, 105, 230, 25), content.password.getBounds());
        EXPECT_EQ(Rect(237, 180, 79, 23), content.cancel.getBounds());
        EXPECT_EQ(Rect(330, 180, 79, 23), content.connect.getBounds());
        for (juce::Label *label : {&content.nameLabel, &content.passwordLabel}) {
            EXPECT_EQ(175, label->getRight());  // right-aligned to the fields
            const int w = int(std::ceil(label->getFont().getStringWidthFloat(label->getText())));
            EXPECT_EQ(w + 5, label->getWidth());
        }
        EXPECT_EQ(juce::String("password"), content.password.getName());
        EXPECT_EQ(juce::juce_wchar(0x2022), content.password.getPasswordCharacter());
        EXPECT_EQ(c.box, content.remember.getParentComponent() == &content);
        if (c.box) {
            EXPECT_EQ(Rect(108, 140, 300, 18), content.remember.getBounds());
            EXPECT_TRUE(content.remember.getToggleState());
        }
    }
}

// Return and Escape in a field, and the close button of the prompt's window, which has no
// other title-bar button.
TEST_F(NameAndPassword, ReturnConnectsAndEscapeOrClosingCancels)
{
    auto plain = reinterpret_cast<Prompt>(gensym("name+password")->s_thing);
    ASSERT_NE(nullptr, plain);
    struct Case {
        const char *name;
        int key;
        int32_t answer;
        const char *password;
    };
    const Case cases[] = {{"Return", juce::KeyPress::returnKey, 1, "typed"},
                          {"Escape", juce::KeyPress::escapeKey, 0, "before"},
                          {"the close button", 0, 0, "before"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool typed = false, only_close = false;
        juce::MessageManager::callAsync([&typed, &only_close, key = c.key] {
            NameAndPasswordContentComponent *content =
                find_content(juce::Component::getCurrentlyModalComponent());
            if (!content) return;
            content->password.setText("typed", true);
            content->password.grabKeyboardFocus();
            typed = true;
            auto *window = content->findParentComponentOfClass<NativeDialogWindow>();
            only_close = window && window->getCloseButton() && !window->getMinimiseButton() &&
                         !window->getMaximiseButton() && !window->isResizable();
            if (key == 0 && window && window->getCloseButton())
                window->getCloseButton()->triggerClick();
            else if (juce::ComponentPeer *peer = content->getPeer())
                peer->handleKeyPress(juce::KeyPress(key));
        });
        char name[nameandpassword_size] = "ada";
        char password[nameandpassword_size] = "before";
        HangGuard guard;
        EXPECT_EQ(c.answer, plain(name, password));
        EXPECT_TRUE(typed);
        EXPECT_TRUE(only_close);
        EXPECT_STREQ(c.password, password);
        EXPECT_STREQ("ada", name);
    }
}

TEST(NameAndPasswordCopy, LongEntriesAreCutAtACharacterBoundary)
{
    const std::string e_acute = "\xC3\xA9";  // two bytes
    struct Case {
        std::string given;
        size_t wantLength;
    };
    const Case cases[] = {
        {std::string(255, 'a'), 255},
        {std::string(300, 'a'), 255},
        {std::string(254, 'a') + e_acute, 254},  // the character would end past byte 255
        {std::string(253, 'a') + e_acute, 255},
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.size());
        char out[nameandpassword_size + 8];
        std::memset(out, 'x', sizeof out);
        nameandpassword_copy(out, c.given.c_str());
        EXPECT_EQ(c.wantLength, std::strlen(out));
        EXPECT_EQ(0, std::memcmp(out, c.given.data(), c.wantLength));
        EXPECT_EQ('x', out[nameandpassword_size]);  // nothing past the buffer
    }
}

}  // namespace NameAndPasswordContentComponent_test
}  // namespace
