// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys that arrive while the mouse is still pressed on the canvas (only H and Z are patching
   keys then), the key delegate of an unlocked view (it hears what the patching keys left
   unused), and Tab, which hands the keyboard focus back to the canvas from wherever it was
   and forgets the group entry box. */
#include "canvas_keys_fixture.h"
#include "support/patchercomponent_access.h"

#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "support/gui/mouse_events.h"

namespace {
namespace canvas_keys_press_test {

using namespace canvas_keys_fixture;
using juce::KeyPress;

class KeysDuringAPress : public KeysTest {
protected:
    juce::MouseEvent event(juce::Point<int> pixel, juce::ModifierKeys mods)
    {
        juce::Component *on = canvas->getContent();
        return gui_events::still_event(on, pixel.toFloat(), mods, 0.0f,
                                       juce::Time::getCurrentTime(), 1);
    }
    void pressEmptyCanvas()
    {
        canvas->getContent()->mouseDown(event({350, 250}, juce::ModifierKeys::leftButtonModifier));
    }
    void releaseEmptyCanvas() { canvas->getContent()->mouseUp(event({350, 250}, {})); }
};

TEST_F(KeysDuringAPress, ArrowsDoNotNudgeButAreStillReported)
{
    t_object *a = box("a", 100, 100);
    select({a});
    pressEmptyCanvas();
    ASSERT_TRUE(canvas->pressTracked());
    select({a});  // a press on the empty canvas may have cleared it
    EXPECT_FALSE(canvas->keyPressed(key(KeyPress::rightKey)));
    EXPECT_DOUBLE_EQ(100, canvas_fixture::rectOf(a)[0]);
    EXPECT_EQ(1u, linesOf("notify key ").size());
    releaseEmptyCanvas();
    ASSERT_FALSE(canvas->pressTracked());

    // Once the press ended the same key nudges again.
    select({a});
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::leftKey)));
    EXPECT_DOUBLE_EQ(99, canvas_fixture::rectOf(a)[0]);
}

TEST_F(KeysDuringAPress, OnlyHAndZReachTheKeyCommands)
{
    struct Case {
        int code;
        int modifiers;
        juce::juce_wchar text;
        bool commandRuns;
    } cases[] = {
        {'H', 0, 'h', true},          {'Z', 0, 'z', true},  {'H', shiftKey, 'H', true},
        {'Z', shiftKey, 'Z', true},   {'X', 0, 'x', false}, {'N', 0, 'n', false},
    };
    for (const char *k : {"h", "z", "H", "Z", "x", "n"}) defineCommand(k, "zoomkey", {"in"});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, char(c.text)));
        canvas_keys::heldKeys().clear();
        pressEmptyCanvas();
        ASSERT_TRUE(canvas->pressTracked());
        log().clear();
        EXPECT_EQ(c.commandRuns, canvas->keyPressed(key(c.code, c.modifiers, c.text)));
        EXPECT_EQ(c.commandRuns ? 1u : 0u, linesOf("view insertobj 1 in").size());
        EXPECT_EQ(1u, linesOf("notify key ").size());  // reported either way
        releaseEmptyCanvas();
    }
    // Without a press every one of them runs its command.
    canvas_keys::heldKeys().clear();
    log().clear();
    EXPECT_TRUE(canvas->keyPressed(key('X', 0, 'x')));
    EXPECT_EQ(1u, linesOf("view insertobj 1 in").size());
}

// In an unlocked view the delegate hears only what the patching keys left unused, and its
// answer is the key's.
class UnlockedKeys : public KeysTest {};

TEST_F(UnlockedKeys, TheDelegateGetsOnlyTheKeysThePatchingLeftUnused)
{
    t_object *a = box("a", 100, 100);
    struct Case {
        const char *name;
        PatcherComponent::KeyEvent key;
        bool boxSelected;
        long answer;
        bool used, delegateHears;
    } cases[] = {
        {"a nudge", key(KeyPress::rightKey), true, 1, true, false},
        {"F1", key(KeyPress::F1Key), false, 1, true, false},
        {"a letter, delegate uses it", key('Q', 0, 'q'), false, 1, true, true},
        {"a letter, delegate leaves it", key('Q', 0, 'q'), false, 0, false, true},
        {"an arrow with nothing selected", key(KeyPress::upKey), false, 0, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (delegate) {
            object_free(delegate);
            delegate = nullptr;
        }
        setDelegate(c.answer);
        select(c.boxSelected ? std::vector<t_object *>{a} : std::vector<t_object *>{});
        canvas_keys::heldKeys().clear();
        log().clear();
        EXPECT_EQ(c.used, canvas->keyPressed(c.key));
        EXPECT_EQ(c.delegateHears ? 1u : 0u, linesOf("delegate key").size());
        EXPECT_EQ(1u, linesOf("notify key ").size());
    }
}

// Tab takes the keyboard focus from another component of the window.
class TabFocus : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) return;
        canvas->setVisible(true);
        canvas->addToDesktop(0);
        other.setWantsKeyboardFocus(true);
        other.setBounds(0, 0, 20, 20);
        canvas->addAndMakeVisible(other);
        other.grabKeyboardFocus();
        shown = other.hasKeyboardFocus(false);
    }
    void TearDown() override
    {
        canvas->removeChildComponent(&other);
        canvas->removeFromDesktop();
        KeysTest::TearDown();
    }
    juce::Component other;
    bool shown = false;
};

TEST_F(TabFocus, TabGivesTheCanvasTheFocusAndForgetsTheGroupEntryBox)
{
    if (!shown) GTEST_SKIP() << "needs a display that gives focus (run under xvfb-run)";
    t_object *a = box("a", 100, 100);
    select({a});
    PatcherComponentTestAccess::mouseEdit(*canvas).groupEntryBox = a;
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::tabKey, 0, '\t')));
    EXPECT_TRUE(canvas->getContent()->hasKeyboardFocus(false));
    EXPECT_FALSE(other.hasKeyboardFocus(false));
    EXPECT_EQ(nullptr, PatcherComponentTestAccess::mouseEdit(*canvas).groupEntryBox);
    EXPECT_TRUE(selectedBoxes().empty());
}

TEST_F(TabFocus, InALockedViewTabIsNotAPatchingKey)
{
    if (!shown) GTEST_SKIP() << "needs a display that gives focus (run under xvfb-run)";
    t_object *a = box("a", 100, 100);
    select({a});
    view->locked = 1;
    canvas->refreshMode();
    EXPECT_FALSE(canvas->keyPressed(key(KeyPress::tabKey, 0, '\t')));
    EXPECT_TRUE(other.hasKeyboardFocus(false));
    EXPECT_EQ(std::vector<t_object *>{a}, selectedBoxes());
    EXPECT_EQ(1u, linesOf("notify key ").size());
}

}  // namespace canvas_keys_press_test
}  // namespace
