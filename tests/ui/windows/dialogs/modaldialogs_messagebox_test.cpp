// SPDX-License-Identifier: GPL-3.0-or-later
/* The message box on a real display: its buttons, title, message and text field for each set
   of flags, and its answers to keys and clicks, with the typed text handed back. A person is
   played by calls posted to the modal loop the box runs: they read the box, type into it
   through its window's key events and press a key or click a button. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "support/gui/wait_for.h"
#include "support/gui/hang_guard.h"
#include "support/gui/window_manager_names.h"
#include "ui/windows/dialogs/modaldialogs_internal.h"
#include "zol_windows.h"

namespace {
namespace modaldialogs_messagebox_test {

// The && keeps the desktop from being asked for its displays until the name check has passed.
bool have_display()
{
    return window_manager_names::display_names_made() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

// What the person saw of the box.
struct Seen {
    // Stays false when no alert window was modal as the posted call ran. The other members then
    // keep their defaults and say nothing about the box.
    bool shown = false;
    std::vector<std::string> buttons;
    std::string title;
    std::string message;
    bool field = false;
    // Written twice: first with the text the box opened with, then again after the typing, so it
    // ends as the field's last content before the key or click.
    std::string fieldText;
    juce::juce_wchar mask = 0;
};

// Looks at direct children only and wants the exact label, case included. Null when no button
// matches.
juce::TextButton *button_named(juce::AlertWindow &window, const juce::String &text)
{
    for (juce::Component *child : window.getChildren()) {
        auto *button = dynamic_cast<juce::TextButton *>(child);
        if (button && button->getButtonText() == text) return button;
    }
    return nullptr;
}

using HangGuard = ModalHangGuard;

// Runs show while a posted call plays the person: reads the box into seen, types typed into
// its field, then presses press (a key code) or clicks the button labelled click.
int32_t answered(Seen &seen, const std::function<int32_t()> &show, const std::string &typed,
                 int press, const char *click)
{
    // Posted before show() runs, because show() blocks in the modal loop and that loop is what
    // delivers the call. seen is held by reference and must outlive both posted calls; typed is
    // copied, but click is a bare pointer whose string must last as long.
    juce::MessageManager::callAsync([&seen, typed, press, click] {
        auto *box = dynamic_cast<juce::AlertWindow *>(juce::Component::getCurrentlyModalComponent());
        if (!box) return;
        seen.shown = true;
        for (juce::Component *child : box->getChildren())
            if (auto *b = dynamic_cast<juce::TextButton *>(child))
                seen.buttons.push_back(b->getButtonText().toStdString());
        seen.title = box->getName().toStdString();
        // The box describes itself as its title, ". " and its message.
        seen.message = box->getDescription()
                           .fromFirstOccurrenceOf(box->getName() + ". ", false, false)
                           .toStdString();
        // A box without a text field gives null here, which leaves field false and mask 0.
        if (juce::TextEditor *field = box->getTextEditor(modaldialog_fieldname)) {
            seen.field = true;
            seen.fieldText = field->getText().toStdString();
            seen.mask = field->getPasswordCharacter();
        }
        // The person acts once the box has taken what its showing posted (its focus).
        juce::Component::SafePointer<juce::AlertWindow> shown(box);
        // The box may be gone by the time this second call is delivered, so it is held through a
        // SafePointer, which turns null when the component is deleted.
        juce::MessageManager::callAsync([shown, &seen, typed, press, click] {
            if (!shown) return;
            // Typed into the field as key events (the display may not give it the focus).
            if (juce::TextEditor *field = shown->getTextEditor(modaldialog_fieldname)) {
                // The typed text must follow the initial text: "hello" with " world" typed gives
                // "hello world".
                field->moveCaretToEnd();
                for (char c : typed) field->keyPressed(juce::KeyPress(c, {}, c));
                seen.fieldText = field->getText().toStdString();
            }
            // A non-null click wins and press is ignored, which is why the clicking rows pass 0
            // for the key.
            if (click) {
                // triggerClick only posts the click, so the button reacts on a later turn of the
                // modal loop.
                if (juce::TextButton *b = button_named(*shown, click)) b->triggerClick();
            } else {
                // AlertWindow narrows the access of keyPressed, while Component has it public. The
                // call is virtual, so the alert window's own handling still runs.
                static_cast<juce::Component *>(shown.getComponent())
                    ->keyPressed(juce::KeyPress(press));
            }
        });
    });
    // A local, so it lasts for the whole of show() and is destroyed only after the answer has been
    // taken.
    HangGuard guard;
    return show();
}

class MessageBox : public testing::Test {
protected:
    // GTEST_SKIP returns from SetUp at once and the test body does not run, though TearDown still
    // does.
    void SetUp() override
    {
        if (!have_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        dialog_setsuppressed(0);
    }
    // Suppression outlives the fixture, so a test that turns it on must not pass it on to the
    // next.
    void TearDown() override { dialog_setsuppressed(0); }
    // As a member it is built before SetUp and destroyed after TearDown, so the toolkit is up when
    // SetUp asks for the displays.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

using Strings = std::vector<std::string>;
const int ret = juce::KeyPress::returnKey;
const int esc = juce::KeyPress::escapeKey;

// Each row runs one box from showing to answer. The rows pin how flags combine: 0x18 holds both 8
// (OK alone) and 0x10 (three buttons), and three buttons win. With 4 there is no field: given two
// texts, message becomes the title and text the body, while a null text leaves message as the body
// under an empty title.
TEST_F(MessageBox, FlagsChooseButtonsFieldAndAnswers)
{
    struct Case {
        const char *name;
        uint32_t flags;
        const char *message;
        const char *text;
        std::string typed;
        int press;
        const char *click;
        Strings buttons;
        std::string title;
        std::string shownMessage;
        bool field;
        // 1 for OK or Yes, 2 for No, 0 for Escape.
        int32_t answer;
        const char *out;  // null: none
    };
    const Case cases[] = {
        {"two buttons, Return", 0, "Name it", "hello", " world", ret, nullptr,
         {"Cancel", "OK"}, "", "Name it", true, 1, "hello world"},
        {"two buttons, Escape", 0, "Name it", "hello", "x", esc, nullptr,
         {"Cancel", "OK"}, "", "Name it", true, 0, nullptr},
        {"two buttons, OK clicked", 0, "Name it", "", "typed", 0, "OK",
         {"Cancel", "OK"}, "", "Name it", true, 1, "typed"},
        {"three buttons, Return", 0x18, "Replace it?", "kept", "", ret, nullptr,
         {"Cancel", "No", "Yes"}, "", "Replace it?", true, 1, "kept"},
        {"three buttons, No", 0x18, "Replace it?", "kept", "", 0, "No",
         {"Cancel", "No", "Yes"}, "", "Replace it?", true, 2, nullptr},
        {"three buttons, Escape", 0x18, "Replace it?", "kept", "", esc, nullptr,
         {"Cancel", "No", "Yes"}, "", "Replace it?", true, 0, nullptr},
        {"three buttons alone", 0x10, "Replace it?", "", "", esc, nullptr,
         {"Cancel", "No", "Yes"}, "", "Replace it?", true, 0, nullptr},
        {"OK alone", 8, "Done", "x", "", ret, nullptr, {"OK"}, "", "Done", true, 1, "x"},
        {"title and message", 4, "Saving", "The file was saved.", "", 0, "OK",
         {"Cancel", "OK"}, "Saving", "The file was saved.", false, 1, nullptr},
        {"no field, one text", 4 | 8, "Only a message", nullptr, "", ret, nullptr, {"OK"}, "",
         "Only a message", false, 1, nullptr},
        {"masked", 2, "Password", "", "s3cret", ret, nullptr, {"Cancel", "OK"}, "", "Password",
         true, 1, "s3cret"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        // Starts non-null so that a row expecting null passes only if the call itself cleared the
        // pointer.
        const char *out = "stale";
        int32_t answer = answered(
            seen, [&] { return jdialog_showtext(c.message, c.text, c.flags, &out); }, c.typed,
            c.press, c.click);
        // Fatal, so it ends the whole table: without a box seen, the comparisons below would only
        // test defaults.
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(c.buttons, seen.buttons);
        EXPECT_EQ(c.title, seen.title);
        EXPECT_EQ(c.shownMessage, seen.message);
        EXPECT_EQ(c.field, seen.field);
        EXPECT_EQ(c.answer, answer);
        if (c.out) {
            ASSERT_NE(nullptr, out);
            EXPECT_STREQ(c.out, out);
        } else {
            EXPECT_EQ(nullptr, out);
        }
        if (c.flags & 2) {
            EXPECT_EQ(juce::juce_wchar(0x2022), seen.mask);
        } else if (c.field) {
            EXPECT_EQ(juce::juce_wchar(0), seen.mask);
        }
        // Limited to rows that type something and press Return. The masked row shows that getText
        // gives the real characters, "s3cret", and not the mask.
        if (c.field && c.press == ret && !c.typed.empty()) {
            EXPECT_EQ(std::string(c.text ? c.text : "") + c.typed, seen.fieldText);
        }
    }
}

TEST_F(MessageBox, SuppressedDialogsAnswerNothingWithoutAWindow)
{
    dialog_setsuppressed(1);
    Seen seen;
    bool looked = false;
    // Should a box appear after all, this closes it with 1, so the test fails on the expected 0
    // instead of waiting for a person.
    juce::MessageManager::callAsync([&seen, &looked] {
        looked = true;
        if (auto *modal = juce::Component::getCurrentlyModalComponent()) {
            seen.shown = true;
            modal->exitModalState(1);
        }
    });
    const char *out = "stale";
    EXPECT_EQ(0, jdialog_showtext("Name it", "hello", 0, &out));
    EXPECT_EQ(nullptr, out);
    // An unset shown proves nothing until the posted call has run, hence the wait and the check of
    // looked first.
    gui_wait::waitFor([&looked] { return looked; });
    EXPECT_TRUE(looked);
    EXPECT_FALSE(seen.shown);
}

// No box is shown here; raw modal results go straight to the answer function. A result of 2 stays
// 2 with flag 16 but becomes 0 with flags 0 or 8, and the out-of-range -1 and 7 become 0 as well.
TEST_F(MessageBox, ASecondAnswerOnlyFromTheThreeButtonBox)
{
    struct Case {
        uint32_t flags;
        int32_t result;
        int32_t want;
    };
    const Case cases[] = {{0, 2, 0}, {8, 2, 0}, {16, 2, 2}, {0, -1, 0}, {16, 7, 0}, {4, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.result));
        auto box = modaldialog_makemessagebox("m", "t", c.flags);
        const char *out = "stale";
        EXPECT_EQ(c.want, modaldialog_messageanswer(*box, c.result, c.flags, &out));
        // Text is handed back only with answer 1 from a box that has a field. The row {4, 1, 1}
        // answers 1 but has no field, so its pointer must be null too.
        if (c.want != 1 || (c.flags & 4)) {
            EXPECT_EQ(nullptr, out);
        }
    }
}

}  // namespace modaldialogs_messagebox_test
}  // namespace
