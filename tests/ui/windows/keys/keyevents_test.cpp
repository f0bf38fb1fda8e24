// SPDX-License-Identifier: GPL-3.0-or-later
/* Key and mouse events as a window receives them from the toolkit, through its peer: the
   characters of key presses (keys with characters of their own, text characters, control with
   a letter or symbol, with alt or without), the repeat mark of a key pressed again before its
   release, and the modifier bits of key and mouse events. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "support/gui/mouse_events.h"
#include "ui/windows/keys/KeyRepeatMark.h"
#include "support/gui/window_manager_names.h"
#include "zol_jdisplay.h"

namespace {
namespace keyevents_test {

using M = juce::ModifierKeys;

// A window that records what its key and mouse handling would pass on: each key press's
// character and its modifier bits with the repeat mark, each mouse move's modifier bits.
struct EventTarget : juce::Component {
    bool keyPressed(const juce::KeyPress &key) override
    {
        got.push_back(jkeyboard_keycode_to_char(&key));
        bits.push_back(jkeyboard_convert_modifiers(key.getModifiers().getRawFlags(),
                                                   repeat.pressed(key)));
        return true;
    }
    bool keyStateChanged(bool isKeyDown) override
    {
        if (!isKeyDown) repeat.stateChanged();
        return false;
    }
    void mouseMove(const juce::MouseEvent &e) override
    {
        bits.push_back(jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0));
    }
    std::vector<int32_t> got, bits;
    KeyRepeatMark repeat;
};

class KeyEvents : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        target = std::make_unique<EventTarget>();
        target->setBounds(0, 0, 20, 20);
        target->setVisible(true);
        target->addToDesktop(0);
        peer = target->getPeer();
        held = M::currentModifiers;
    }
    void TearDown() override
    {
        M::currentModifiers = held;
        target.reset();
        toolkit.reset();
    }
    void press(int code, juce::juce_wchar text, int modifiers)
    {
        M::currentModifiers = M(modifiers);
        peer->handleKeyPress(code, text);
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<EventTarget> target;
    juce::ComponentPeer *peer = nullptr;
    M held;
};

TEST_F(KeyEvents, KeyPressesGiveTheirCharacters)
{
    ASSERT_NE(nullptr, peer);
    struct Case {
        const char *name;
        int code;
        juce::juce_wchar text;
        int modifiers;
        int32_t want;
    };
    const Case cases[] = {
        {"control c", 'c', 'c', M::ctrlModifier, 3},
        {"control C with shift", 'C', 'C', M::ctrlModifier | M::shiftModifier, 3},
        {"control a", 'a', 'a', M::ctrlModifier, 1},
        {"control z", 'z', 'z', M::ctrlModifier, 26},
        {"control and alt c", 'c', 'c', M::ctrlModifier | M::altModifier, 'c'},
        {"plain c", 'c', 'c', 0, 'c'},
        {"alt c", 'c', 'c', M::altModifier, 'c'},
        {"page up", juce::KeyPress::pageUpKey, 0, 0, 11},
        {"page down", juce::KeyPress::pageDownKey, 0, 0, 12},
        {"end", juce::KeyPress::endKey, 0, 0, 4},
        {"home", juce::KeyPress::homeKey, 0, 0, 1},
        {"left", juce::KeyPress::leftKey, 0, 0, 28},
        {"up", juce::KeyPress::upKey, 0, 0, 30},
        {"right", juce::KeyPress::rightKey, 0, 0, 29},
        {"down", juce::KeyPress::downKey, 0, 0, 31},
        {"delete", juce::KeyPress::deleteKey, 0, 0, 127},
        {"F1", juce::KeyPress::F1Key, 0, 0, 16},
        {"F5", juce::KeyPress::F5Key, 0, 0, 16},
        {"F12", juce::KeyPress::F12Key, 0, 0, 16},
        {"F13 has no character", juce::KeyPress::F13Key, 0, 0, 0},
        {"control with page up keeps 11", juce::KeyPress::pageUpKey, 0, M::ctrlModifier, 11},
        {"control [ is escape", '[', '[', M::ctrlModifier, 27},
        {"control space stays", ' ', ' ', M::ctrlModifier, ' '},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        target->got.clear();
        press(c.code, c.text, c.modifiers);
        EXPECT_EQ(std::vector<int32_t>{c.want}, target->got);
    }
    EXPECT_EQ(0, jkeyboard_keycode_to_char(nullptr));
}

// Control held on a key pressed again before it went up: the second press is a repeat.
TEST_F(KeyEvents, AKeyPressedAgainBeforeItsReleaseIsARepeat)
{
    ASSERT_NE(nullptr, peer);
    press('c', 'c', M::ctrlModifier);
    press('c', 'c', M::ctrlModifier);
    press('d', 'd', M::ctrlModifier);  // another key: a press of its own
    peer->handleKeyUpOrDown(false);    // the keys went up
    press('c', 'c', M::ctrlModifier);
    EXPECT_EQ((std::vector<int32_t>{5, 517, 5, 5}), target->bits);
}

TEST_F(KeyEvents, MouseEventsGiveTheirModifierBits)
{
    ASSERT_NE(nullptr, peer);
    struct Case {
        const char *name;
        int modifiers;
        int32_t want;
    };
    const Case cases[] = {
        {"control", M::ctrlModifier, 5},
        {"shift", M::shiftModifier, 2},
        {"nothing", 0, 0},
    };
    float x = 2.0f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        target->bits.clear();
        x += 3.0f;  // a move each time
        M::currentModifiers = M(c.modifiers);  // as the display's event reports them
        gui_events::send_mouse(*peer, {x, 5.0f}, M(c.modifiers),
                               juce::MouseInputSource::defaultPressure,
                               juce::Time::currentTimeMillis());
        EXPECT_EQ(std::vector<int32_t>{c.want}, target->bits);
    }
}

}  // namespace keyevents_test
}  // namespace
