// SPDX-License-Identifier: GPL-3.0-or-later
/* The characters of key presses as a window receives them from the toolkit: the keys with
   characters of their own, text characters, and control with a letter or symbol, with alt or
   without. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "window_manager_names.h"
#include "zol_jdisplay.h"

namespace {
namespace keypress_char_test {

// A window that turns every key press it is given into its character.
struct KeyTarget : juce::Component {
    bool keyPressed(const juce::KeyPress &key) override
    {
        got.push_back(jkeyboard_keycode_to_char(&key));
        return true;
    }
    std::vector<int32_t> got;
};

// Key presses come in as the toolkit delivers them: through the window's peer, with the
// modifiers held at that moment.
TEST(JkeyboardKeys, KeyPressesGiveTheirCharacters)
{
    if (!std::getenv("DISPLAY") || !window_owner::display_names_made())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    juce::ScopedJuceInitialiser_GUI toolkit;
    KeyTarget target;
    target.setBounds(0, 0, 20, 20);
    target.addToDesktop(0);
    juce::ComponentPeer *peer = target.getPeer();
    ASSERT_NE(nullptr, peer);
    using M = juce::ModifierKeys;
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
    const M held = M::currentModifiers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        target.got.clear();
        M::currentModifiers = M(c.modifiers);
        peer->handleKeyPress(c.code, c.text);
        EXPECT_EQ(std::vector<int32_t>{c.want}, target.got);
    }
    M::currentModifiers = held;
    EXPECT_EQ(0, jkeyboard_keycode_to_char(nullptr));
}

}  // namespace keypress_char_test
}  // namespace
