// SPDX-License-Identifier: GPL-3.0-or-later
/* The window layer's modal dialogs on a real display: the text entry gives back what was typed
   on OK and nothing on Cancel; button labels lose their mnemonic marks. Outside the windowed
   application they answer at once, unshown. A person is played by calls posted to the message
   loop the dialog runs. (The alert: alertwindow_test.cpp.) */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/windows/dialogs/modaldialogs_internal.h"
#include "support/gui/window_manager_names.h"

namespace {
namespace modaldialogs_test {

// The order matters: && stops at the first false, so the Desktop is asked for its displays only
// after display_names_made() has succeeded. SetUp calls this when the fixture's toolkit member is
// already constructed, so JUCE is up by then.
bool have_display()
{
    return window_manager_names::display_names_made() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

// Looks through the window's direct children only and wants the whole text, case included. It
// returns nullptr when no button matches, so the caller has to test the result before clicking.
juce::TextButton *button_named(juce::AlertWindow &window, const char *text)
{
    for (juce::Component *child : window.getChildren()) {
        auto *button = dynamic_cast<juce::TextButton *>(child);
        if (button && button->getButtonText() == text) return button;
    }
    return nullptr;
}

// Closes a dialog no one answered within a long deadline: a hang guard, not a timing.
class HangGuard : private juce::Timer {
public:
    // 60000 milliseconds is one minute. Timer callbacks are delivered by the message loop, so this
    // one can still fire while the dialog's own loop is running.
    explicit HangGuard(juce::AlertWindow &window) : window(&window) { startTimer(60000); }
    ~HangGuard() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // Ending the modal state with -99 lets a run that no one answered come to an end instead
        // of blocking the whole test program.
        if (window) window->exitModalState(-99);
    }
    // Becomes null when the window is deleted, so a late callback finds nothing to close.
    juce::Component::SafePointer<juce::AlertWindow> window;
};

// Runs window as the dialog does while act, posted to the loop, plays the person.
int32_t run_answering(juce::AlertWindow &window, std::function<void(juce::AlertWindow &)> act)
{
    // The posted call runs at some later time, so it holds a SafePointer and skips act if the
    // window has gone by then.
    juce::Component::SafePointer<juce::AlertWindow> shown(&window);
    // Has to be posted before modaldialog_run, which returns only once the dialog is over; the
    // message waits in the queue until the dialog's loop picks it up.
    juce::MessageManager::callAsync([shown, act] {
        if (shown) act(*shown);
    });
    // Declared before the run so that its timer covers the whole of it; its destructor stops the
    // timer on return.
    HangGuard guard(window);
    return modaldialog_run(window);
}

class ModalDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no window is created without a
        // display.
        if (!have_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    // Constructed before SetUp and destroyed after the test body, so windows made in a body are
    // deleted while JUCE is still initialised.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST(ModalDialogLabels, MnemonicMarksAreDroppedAndADoubledOneStays)
{
    struct Case {
        const char *given;
        const char *shown;
    };
    // A doubled mark gives one literal &, a single one vanishes. In "&&&Open" the first two marks
    // become & and the third is dropped before the O, leaving "&Open". A mark at the end has
    // nothing to underline and goes too; null gives the empty string.
    const Case cases[] = {{"&Save", "Save"},
                          {"Do&n't Save", "Don't Save"},
                          {"Cancel", "Cancel"},
                          {"Save && Close", "Save & Close"},
                          {"&&&Open", "&Open"},
                          {"Trailing&", "Trailing"},
                          {"", ""},
                          {nullptr, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given ? c.given : "(null)");
        EXPECT_EQ(c.shown, modaldialog_buttonlabel(c.given));
    }
}

TEST_F(ModalDialogs, TheTextEntryGivesWhatWasTypedOnlyOnOK)
{
    struct Case {
        const char *press;
        const char *typed;
        size_t size;
        int32_t want;
        const char *got;
    };
    // The last row is the short buffer: size 5 holds four characters and the terminator, so "long
    // name" comes back as "long" and the answer is still 1. The Cancel row types a text as well,
    // to show that it is not handed out.
    const Case cases[] = {
        {"OK", "settings", 64, 1, "settings"},
        {"OK", nullptr, 64, 1, "untitled"},   // the offered text, unchanged
        {"Cancel", "settings", 64, 0, ""},
        {"OK", "long name", 5, 1, "long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.press) + " " + (c.typed ? c.typed : "(as offered)"));
        auto window = modaldialog_maketextentry("Settings Filename", "untitled");
        ASSERT_NE(nullptr, window);
        // The row that types nothing relies on this: the offered text must already be in the
        // editor before the dialog runs.
        EXPECT_EQ(juce::String("untitled"), window->getTextEditorContents(modaldialog_editorname));
        int32_t result = run_answering(*window, [&c](juce::AlertWindow &shown) {
            if (c.typed) shown.getTextEditor(modaldialog_editorname)->setText(c.typed);
            // triggerClick posts the click as a message, so it is handled after this callback has
            // returned and the text above is already set. If no button has the name, nothing is
            // pressed and HangGuard ends the dialog.
            if (auto *button = button_named(shown, c.press)) button->triggerClick();
        });
        char out[64];
        // The window is still alive here, so the text can be read after the run. The size passed
        // is the row's, not that of the 64-byte array.
        EXPECT_EQ(c.want, modaldialog_textanswer(*window, result, out, c.size));
        EXPECT_STREQ(c.got, out);
    }
}

TEST(ModalDialogHooks, OutsideTheWindowedApplicationNothingIsShown)
{
    const char *const labels[] = {"OK", "Cancel", ""};
    EXPECT_EQ(0, modaldialog_question(nullptr, "Restart Zol?", "Restart", labels));
    EXPECT_EQ(0, modaldialog_question(nullptr, "T", "M", nullptr));
    // Filled beforehand so that the check below proves the buffer is emptied, not merely left
    // alone.
    char out[16] = "stale";
    EXPECT_EQ(0, jdialog_show("Settings Filename", "untitled", out, sizeof out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, jdialog_show("T", "x", nullptr, 4));
    const char *const items[] = {"send a (one)", "receive a (two)"};
    EXPECT_EQ(0, modaldialog_popupmenu(items, 2));
    EXPECT_EQ(0, modaldialog_popupmenu(nullptr, 2));
}

TEST(ModalDialogHooks, ThePopupMenuNumbersItsItemsFromOne)
{
    // Needed to build a menu, but no display is asked for because the menu is only inspected,
    // never shown.
    juce::ScopedJuceInitialiser_GUI toolkit;
    const char *const items[] = {"send a (one)", "receive a (two)", "value a (three)"};
    juce::PopupMenu menu = modaldialog_makepopupmenu(items, 3);
    std::vector<std::pair<int, std::string>> got;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        got.emplace_back(it.getItem().itemID, it.getItem().text.toStdString());
    // Numbers start at 1 because JUCE returns 0 for a menu dismissed without a choice.
    const std::vector<std::pair<int, std::string>> want = {
        {1, "send a (one)"}, {2, "receive a (two)"}, {3, "value a (three)"}};
    EXPECT_EQ(want, got);
}

}  // namespace modaldialogs_test
}  // namespace
