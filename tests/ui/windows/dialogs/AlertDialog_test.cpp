// SPDX-License-Identifier: GPL-3.0-or-later
/* The alert on a real display: each button answers its number, the close box and Escape 3,
   Return the first button; an empty label hides its button, an empty explanation gives the
   message both text areas; the dialog is captioned "Zol" and sits centred over its parent.
   Through the shell's calls: advise answered by the close box, wind_nocancel for one alert
   only, the save question's labels. A person is played by calls posted to the loop the dialog
   runs; with ZOL_SNAPSHOT_DIR set, the advise alert is saved there as u03_alert.png. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/hooks/dialog_hooks.h"
#include "support/gui/hang_guard.h"
#include "support/held_theme_colour.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/dialogs/AlertDialog.h"
#include "zol_app.h"

namespace {
namespace AlertDialog_test {

// Base fixture for the tests here. It brings the toolkit up on a display before each test and
// holds it until the fixture is destroyed, so dialogs that are locals of a test body are gone
// before the toolkit shuts down.
class Alert : public testing::Test {
protected:
    void SetUp() override
    {
        // A non-null return is the reason the display can't be used. The skip returns from this
        // SetUp only, so a derived SetUp has to check for it before going on.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

// Runs the dialog while act, posted to its loop, plays the person.
int32_t run_answering(AlertDialog &dialog, std::function<void(AlertDialog &)> act)
{
    // The posted call holds a weak pointer because it could be delivered after the dialog is
    // destroyed; it then does nothing.
    juce::Component::SafePointer<AlertDialog> shown(&dialog);
    // This has to be posted before run(), which doesn't return until the dialog is answered. The
    // call waits in the message queue and is delivered once the dialog's loop is turning.
    juce::MessageManager::callAsync([shown, act] {
        if (shown) act(*shown);
    });
    ModalHangGuard guard;
    return dialog.run();
}

// Through the window's peer, as the display delivers it (the key record is the toolkit's own).
void press_key(AlertDialog &dialog, int key)
{
    // A dialog that isn't on the desktop has no peer, and the key is then dropped without a
    // failure.
    if (juce::ComponentPeer *peer = dialog.getPeer()) peer->handleKeyPress(key, 0);
}

// Labels are indexed from 0 but buttons are numbered from 1, so "Yes" at index 0 is button 1 and
// answers 1.
const char *const yes_no_cancel[] = {"Yes", "No", "Cancel"};

TEST_F(Alert, EachWayOutAnswersItsNumber)
{
    struct Case {
        const char *name;
        std::function<void(AlertDialog &)> act;
        int32_t want;
    };
    // The close box and Escape give the same 3 as the third button, so a caller can't tell these
    // three ways out apart.
    const Case cases[] = {
        {"first", [](AlertDialog &d) { d.getButton(1).triggerClick(); }, 1},
        {"second", [](AlertDialog &d) { d.getButton(2).triggerClick(); }, 2},
        {"third", [](AlertDialog &d) { d.getButton(3).triggerClick(); }, 3},
        {"close box", [](AlertDialog &d) { d.getCloseButton()->triggerClick(); }, 3},
        {"Escape", [](AlertDialog &d) { press_key(d, juce::KeyPress::escapeKey); }, 3},
        {"Return", [](AlertDialog &d) { press_key(d, juce::KeyPress::returnKey); }, 1},
    };
    // Each case builds its own dialog, so no answer or modal state carries over from the one
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertDialog dialog("Save changes?", "", yes_no_cancel);
        EXPECT_EQ(c.want, run_answering(dialog, c.act));
    }
}

TEST_F(Alert, AnEmptyLabelHidesItsButtonAndTheRestKeepTheirPlaces)
{
    struct Case {
        const char *labels[3];
        bool shown[3];
    };
    const Case cases[] = {
        {{"Yes", "No", "Cancel"}, {true, true, true}},
        {{"OK", "", ""}, {true, false, false}},
        {{"", "No", "Cancel"}, {false, true, true}},
        {{"", "", ""}, {false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.labels[0]) + "|" + c.labels[1] + "|" + c.labels[2]);
        AlertDialog dialog("Message", "Explanation", c.labels);
        juce::Image shot = dialog.createComponentSnapshot(dialog.getLocalBounds());
        // The reference colour is read 2 pixels right of the message area, level with the icon's
        // top, a spot clear of both. Both areas are converted to dialog coordinates first, as the
        // snapshot covers the whole dialog.
        const juce::Colour background = shot.getPixelAt(
            dialog.getLocalArea(&dialog.getMessage(), dialog.getMessage().getLocalBounds())
                .getRight() + 2,
            dialog.getLocalArea(&dialog.getIcon(), dialog.getIcon().getLocalBounds()).getY());
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            juce::TextButton &button = dialog.getButton(n);
            EXPECT_EQ(c.shown[n - 1], button.isVisible());
            // The bounds are checked for hidden buttons too: places depend on the number alone and
            // don't close up. In layout units the left edges are 46, 114 and 182, each button 58
            // wide with a gap of 10.
            EXPECT_EQ(AlertDialog::toPixels(46 + 68 * (n - 1), 67, 58, 15), button.getBounds());
            // A button's bounds are relative to its parent, while the snapshot is in dialog
            // coordinates, so they are converted before a pixel is read.
            juce::Rectangle<int> at = dialog.getLocalArea(&button, button.getLocalBounds());
            // The button's face, or the dialog's background where it is hidden.
            EXPECT_EQ(!c.shown[n - 1], shot.getPixelAt(at.getCentreX(), at.getY() + 2) ==
                                           background);
        }
    }
    // Return does nothing without a first button; Escape still answers.
    const char *const no_first[] = {"", "No", "Cancel"};
    // Both keys are sent in one act because Return alone would leave the dialog waiting. An answer
    // of 1 would mean that Return had reached the hidden first button.
    AlertDialog dialog("Message", "", no_first);
    EXPECT_EQ(3, run_answering(dialog, [](AlertDialog &d) {
                  press_key(d, juce::KeyPress::returnKey);
                  press_key(d, juce::KeyPress::escapeKey);
              }));
}

// The window's ground (under its content) is the theme's: light grey by default, and a colour
// set while the dialog is up reaches it.
TEST_F(Alert, TheBackgroundFollowsTheTheme)
{
    AlertDialog dialog("Message", "Explanation", yes_no_cancel);
    EXPECT_EQ(juce::Colours::lightgrey, dialog.getBackgroundColour());
    {
        // The inner block limits how long the colour is held: once held is destroyed, the same
        // dialog is expected to read light grey again.
        HeldThemeColour held("alertdialog_background");
        held.set(juce::Colour(0xFF3070A0u));
        EXPECT_EQ(juce::Colour(0xFF3070A0u), dialog.getBackgroundColour());
    }
    EXPECT_EQ(juce::Colours::lightgrey, dialog.getBackgroundColour());
}

TEST_F(Alert, AnEmptyExplanationGivesTheMessageBothAreas)
{
    const juce::Rectangle<int> message = AlertDialog::toPixels(45, 10, 190, 20);
    const juce::Rectangle<int> explanation = AlertDialog::toPixels(45, 35, 190, 20);
    struct Case {
        const char *explanation;
        bool shown;
        juce::Rectangle<int> messageBounds;
    };
    // An empty and a null explanation must give the same layout. The message's top then moves down
    // 20 pixels, added after the conversion by toPixels, and its bottom reaches the bottom of the
    // explanation's area.
    const Case cases[] = {
        {"Before you can quit, you need to finish debugging", true, message},
        {"", false, message.withTop(message.getY() + 20).withBottom(explanation.getBottom())},
        {nullptr, false,
         message.withTop(message.getY() + 20).withBottom(explanation.getBottom())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.explanation ? c.explanation : "(null)");
        AlertDialog dialog("Quitting is not possible now", c.explanation, yes_no_cancel);
        EXPECT_EQ(c.shown, dialog.getExplanation().isVisible());
        EXPECT_EQ(c.messageBounds, dialog.getMessage().getBounds());
        // The explanation keeps its bounds even when hidden; only its visibility changes while the
        // message grows over its area.
        EXPECT_EQ(explanation, dialog.getExplanation().getBounds());
        EXPECT_EQ(juce::String("Quitting is not possible now"), dialog.getMessage().getText());
        // Text is drawn inside the message's area: some pixel differs from its corner's.
        juce::Image shot = dialog.getMessage().createComponentSnapshot(
            dialog.getMessage().getLocalBounds());
        const juce::Colour corner = shot.getPixelAt(shot.getWidth() - 1, shot.getHeight() - 1);
        bool inked = false;
        // Only the left half is scanned, so text has to begin there to count. Both loops stop at
        // the first pixel that differs from the corner.
        for (int y = 0; y < shot.getHeight() && !inked; ++y)
            for (int x = 0; x < shot.getWidth() / 2 && !inked; ++x)
                inked = shot.getPixelAt(x, y) != corner;
        EXPECT_TRUE(inked);
    }
}

TEST_F(Alert, CaptionLabelsAndPlaceOverTheParent)
{
    // The ampersands mark shortcut letters and must not reach the button's text: "Do&n't Save" is
    // shown as "Don't Save".
    const char *const save[] = {"&Save", "Do&n't Save", "Cancel"};
    AlertDialog dialog("Save changes?", "", save);
    EXPECT_EQ(juce::String("Zol"), dialog.getName());
    EXPECT_NE(nullptr, dialog.getCloseButton());
    EXPECT_EQ(juce::String("Save"), dialog.getButton(1).getButtonText());
    EXPECT_EQ(juce::String("Don't Save"), dialog.getButton(2).getButtonText());
    ASSERT_NE(nullptr, dialog.getContentComponent());
    // The 250 by 90 layout measures the content, not the window, so the width is compared with the
    // content component's.
    EXPECT_EQ(AlertDialog::toPixels(0, 0, 250, 90).getWidth(),
              dialog.getContentComponent()->getWidth());
    EXPECT_FALSE(dialog.isResizable());

    juce::DocumentWindow parent("parent", juce::Colours::white, 0, true);
    parent.setUsingNativeTitleBar(false);
    parent.setBounds(100, 120, 700, 500);
    parent.setVisible(true);
    // The parent must be on the desktop to have a peer, and centreOverNative needs that peer's
    // native handle.
    ASSERT_NE(nullptr, parent.getPeer());
    dialog.centreOverNative(parent.getPeer()->getNativeHandle());
    // The parent's bounds are read back rather than assumed to be those set above. The tolerance
    // of 1 pixel allows for rounding when a width or height is odd.
    EXPECT_NEAR(parent.getBounds().getCentreX(), dialog.getBounds().getCentreX(), 1);
    EXPECT_NEAR(parent.getBounds().getCentreY(), dialog.getBounds().getCentreY(), 1);
}

// The shell's alerts through the real dialog: what it offered, and what it answered.
struct Seen {
    std::vector<std::string> buttons;
    std::string message;
    bool messageAlone = false;
};
// These are globals because the hook is a plain function pointer: real_alert can't capture the
// fixture, so it shares its record and the person's action with the tests through them.
std::vector<Seen> seen;
// Set this before raising an alert. Calling an empty std::function throws, and real_alert passes
// on whatever is stored here.
std::function<void(AlertDialog &)> person;

// Stands in the shell's alert hook. It notes what the dialog offers before running it, so the
// record describes the alert as it was built, then returns the person's answer to the shell.
int32_t real_alert(void *parent, const char *message, const char *explanation,
                   const char *const *labels)
{
    AlertDialog dialog(message, explanation, labels);
    dialog.centreOverNative(parent);
    Seen s;
    // Hidden buttons are left out, so the labels "A", "B" and an empty third are recorded as two
    // entries.
    for (int n = 1; n <= 3; ++n)
        if (dialog.getButton(n).isVisible())
            s.buttons.push_back(dialog.getButton(n).getButtonText().toStdString());
    s.message = dialog.getMessage().getText().toStdString();
    s.messageAlone = !dialog.getExplanation().isVisible();
    seen.push_back(s);
    return run_answering(dialog, person);
}

class ShellAlert : public Alert {
protected:
    void SetUp() override
    {
        Alert::SetUp();
        // Without this return a skipped test would go on to install the hook with no toolkit
        // running.
        if (IsSkipped()) return;
        saved = dialog_hooks.sysdialog_modal;
        dialog_hooks.sysdialog_modal = &real_alert;
        seen.clear();
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp as well. saved is still null then, and the check
        // keeps the hook from being overwritten with null.
        if (saved) dialog_hooks.sysdialog_modal = saved;
        person = nullptr;
        seen.clear();
    }
    decltype(dialog_hooks.sysdialog_modal) saved = nullptr;
};

void write_snapshot(AlertDialog &dialog)
{
    const char *dir = std::getenv("ZOL_SNAPSHOT_DIR");
    if (!dir) return;
    juce::Image shot = dialog.createComponentSnapshot(dialog.getLocalBounds());
    juce::File out = juce::File(dir).getChildFile("u03_alert.png");
    // A JUCE file output stream appends to an existing file, so an old picture has to be deleted
    // first or the new one would land after it.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(shot, stream);
}

TEST_F(ShellAlert, AdviseClosedByTheCloseBoxAnswersThree)
{
    person = [](AlertDialog &d) {
        // The picture is taken before the click, while the dialog is still up.
        write_snapshot(d);
        d.getCloseButton()->triggerClick();
    };
    EXPECT_EQ(3, advise("Save changes to %s before closing?", "Melody"));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ((std::vector<std::string>{"Yes", "No", "Cancel"}), seen[0].buttons);
    EXPECT_EQ("Save changes to Melody before closing?", seen[0].message);
    EXPECT_TRUE(seen[0].messageAlone);
}

TEST_F(ShellAlert, NoCancelHoldsForOneAlertOnly)
{
    person = [](AlertDialog &d) { d.getButton(2).triggerClick(); };
    // The request is used up by the next alert: "first" offers Yes and No, and "second", raised
    // without another call, has Cancel back.
    wind_nocancel();
    EXPECT_EQ(2, advise("first"));
    EXPECT_EQ(2, advise("second"));
    person = [](AlertDialog &d) { d.getCloseButton()->triggerClick(); };
    wind_nocancel();
    // The third label goes even when the caller supplies its own, so "C" is never shown, yet
    // closing the window still answers 3.
    EXPECT_EQ(3, advise_explain("third", "", "A", "B", "C"));  // the close box still answers
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), seen[0].buttons);
    EXPECT_EQ((std::vector<std::string>{"Yes", "No", "Cancel"}), seen[1].buttons);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), seen[2].buttons);
}

TEST_F(ShellAlert, TheSaveQuestionAndExplainedAlertsOfferTheirLabels)
{
    person = [](AlertDialog &d) { d.getButton(1).triggerClick(); };
    EXPECT_EQ(1, wind_advise(nullptr, "Save changes to %s?", "Melody"));
    // A null label and an empty one both leave their button out, so OK is the only one offered.
    EXPECT_EQ(1, advise_explain("Quitting is not possible now",
                                "Before you can quit, you need to finish debugging", "OK",
                                nullptr, ""));
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ((std::vector<std::string>{"Save", "Don't Save", "Cancel"}), seen[0].buttons);
    EXPECT_EQ((std::vector<std::string>{"OK"}), seen[1].buttons);
    EXPECT_FALSE(seen[1].messageAlone);
}

}  // namespace AlertDialog_test
}  // namespace
