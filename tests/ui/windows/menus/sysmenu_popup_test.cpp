// SPDX-License-Identifier: GPL-3.0-or-later
/* A native menu popped up on a real display hands back the chosen command identifier, 0 when
   dismissed. A person, played by keys sent through the popup's native window from its own loop,
   chooses or dismisses; an Alt key-down closes the popup, unless Alt was held as it opened and
   not yet released. With ZOL_SYSMENU_POPUP_SCREENSHOT_FILE set, the open popup's picture is
   written there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/gui/hang_guard.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/menus/sysmenu_internal.h"

namespace {
namespace sysmenu_popup_test {

using namespace window_owner;

// Dismisses a popup no one answered within a long deadline: a hang guard, not a timing.
using HangGuard = MenuHangGuard;

juce::ComponentPeer *peer_of(juce::Component *popup)
{
    return popup ? popup->getPeer() : nullptr;
}

void press(juce::Component *popup, int key)
{
    if (juce::ComponentPeer *peer = peer_of(popup)) peer->handleKeyPress(key, 0);
}

// The Alt key going down (again, when it repeats) or up, as the keyboard reports it.
void alt(juce::Component *popup, bool down)
{
    juce::ModifierKeys::currentModifiers =
        down ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
    if (juce::ComponentPeer *peer = peer_of(popup)) {
        peer->handleModifierKeysChange();
        peer->handleKeyUpOrDown(down);
    }
}

class SysMenuPopup : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        menu = sysmenu_new(40, "Tools");
        sysmenu_appenditem(menu, "Run");
        sysmenu_appenditem(menu, "Save & Close");
        sysmenu_appenditem(menu, "Stop");
        sysmenu_cmdid_set(menu, 1, 101);
        sysmenu_cmdid_set(menu, 2, 102);
        sysmenu_cmdid_set(menu, 3, 103);
        sysmenu_setitem(menu, 3, 0);
        sysmenu_checkitem(menu, 1, 1);
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        sysmenu_dispose(menu);
        WindowTest::TearDown();
    }
    // Pops the menu up while act, run from the popup's loop, plays the person.
    int32_t popUp(bool altHeld, std::function<void(juce::Component *)> act)
    {
        juce::ModifierKeys::currentModifiers =
            altHeld ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        juce::MessageManager::callAsync([act] {
            act(juce::Component::getCurrentlyModalComponent());
        });
        HangGuard guard;
        return sysmenu_cmdid_popup(menu, 200, 300);
    }
    t_jmenu *menu = nullptr;
};

TEST_F(SysMenuPopup, ChoiceGivesItsIdentifierAndDismissalZero)
{
    struct Case {
        const char *what;
        std::vector<int> keys;
        int32_t expected;
    };
    const Case cases[] = {
        {"first", {juce::KeyPress::downKey, juce::KeyPress::returnKey}, 101},
        {"second", {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey},
         102},
        // Stop is greyed: going down passes it by and comes round to the first.
        {"past greyed",
         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey,
          juce::KeyPress::returnKey},
         101},
        {"escape", {juce::KeyPress::escapeKey}, 0},
    };
    for (const Case &c : cases) {
        std::vector<int> keys = c.keys;
        bool popupSeen = false;
        int32_t got = popUp(false, [keys, &popupSeen](juce::Component *popup) {
            popupSeen = popup != nullptr;
            for (int key : keys) press(popup, key);
        });
        EXPECT_TRUE(popupSeen) << c.what;
        EXPECT_EQ(c.expected, got) << c.what;
    }
}

// An item given no identifier is reached and chosen as the others are, and hands back 0.
TEST_F(SysMenuPopup, AnItemWithoutIdentifierIsChosenAndGivesZero)
{
    sysmenu_appenditem(menu, "Plain");
    bool popupSeen = false;
    int32_t got = popUp(false, [&popupSeen](juce::Component *popup) {
        popupSeen = popup != nullptr;
        // Run, Save & Close, then past the greyed Stop to Plain.
        for (int key : {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey,
                        juce::KeyPress::returnKey})
            press(popup, key);
    });
    EXPECT_TRUE(popupSeen);
    EXPECT_EQ(0, got);
    EXPECT_EQ(nullptr, juce::Component::getCurrentlyModalComponent());
}

TEST_F(SysMenuPopup, HeldAltRepeatsLeaveItOpenAndAFreshAltClosesIt)
{
    struct Case {
        const char *what;
        bool heldAtOpen;
        std::function<void(juce::Component *)> act;
        int32_t expected;
    };
    auto choose_first = [](juce::Component *p) {
        press(p, juce::KeyPress::downKey);
        press(p, juce::KeyPress::returnKey);
    };
    const Case cases[] = {
        {"held, repeating, then a choice", true,
         [choose_first](juce::Component *p) {
             for (int i = 0; i < 3; ++i) alt(p, true);
             choose_first(p);
         },
         101},
        {"held, released, pressed again", true,
         [choose_first](juce::Component *p) {
             alt(p, true);
             alt(p, false);
             alt(p, true);
             choose_first(p);  // nothing left to choose from
         },
         0},
        {"not held, pressed", false,
         [choose_first](juce::Component *p) {
             alt(p, true);
             choose_first(p);
         },
         0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, popUp(c.heldAtOpen, c.act)) << c.what;
        juce::ModifierKeys::currentModifiers = {};
    }
}

TEST_F(SysMenuPopup, ShowsTheTextAsGivenWithCheckAndGreyedItem)
{
    juce::Image shot;
    int32_t got = popUp(false, [&shot](juce::Component *popup) {
        if (popup) shot = popup->createComponentSnapshot(popup->getLocalBounds());
        press(popup, juce::KeyPress::escapeKey);
    });
    EXPECT_EQ(0, got);
    ASSERT_TRUE(shot.isValid());
    if (const char *file = std::getenv("ZOL_SYSMENU_POPUP_SCREENSHOT_FILE")) {
        juce::FileOutputStream out{juce::File(file)};
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    // Three rows of text: each row's left half holds ink; Stop's is dimmer than Run's.
    const int rows = 3;
    const int rowHeight = shot.getHeight() / rows;
    auto brightest = [&](int row) {
        float best = 0.0f;
        for (int y = row * rowHeight + 2; y < (row + 1) * rowHeight - 2; ++y)
            for (int x = 0; x < shot.getWidth() / 2; ++x)
                best = std::max(best, shot.getPixelAt(x, y).getPerceivedBrightness());
        return best;
    };
    const float run = brightest(0), save = brightest(1), stop = brightest(2);
    EXPECT_GT(run, 0.5f);
    EXPECT_GT(save, 0.5f);
    EXPECT_LT(stop, run - 0.1f);
}

}  // namespace sysmenu_popup_test
}  // namespace
