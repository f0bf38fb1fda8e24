// SPDX-License-Identifier: GPL-3.0-or-later
/* A menu popped up on a real display for a window: a person, played by key presses posted to
   the popup's loop, picks an item, which then runs for the window and reaches its owner; one
   who dismisses the popup runs nothing. The popup shows a check mark, a greyed item, a
   separator and a shortcut text; with ZOL_POPUP_SCREENSHOT_FILE set its picture is written. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/gui/hang_guard.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/menus/menupopup_internal.h"

namespace {
namespace menupopup_test {

using namespace window_owner;
using Lines = std::vector<std::string>;

using HangGuard = MenuHangGuard;

// Through the popup's native window, as a key from the keyboard arrives.
void press(juce::Component *popup, int key)
{
    if (juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

class MenuPopup : public WindowTest {
protected:
    t_jmenu *fixtureMenu()
    {
        struct Entry {
            const char *name;
            const char *label;
            const char *shortcut;
        };
        const Entry entries[] = {{"zp_pop_grid", "Show Grid", nullptr},
                                 {"zp_pop_lock", "Lock", nullptr},
                                 {"zp_pop_open", "Open", "shift n"}};
        for (const Entry &e : entries) {
            t_jcommand_fields fields = {};
            fields.name = gensym(e.name);
            fields.label = gensym(e.label);
            fields.target = gensym("owner");
            fields.shortcut = e.shortcut ? gensym(e.shortcut) : nullptr;
            if (!jcommand_new(&fields)) return nullptr;
        }
        t_atom names[4];
        atom_setsym(&names[0], gensym("zp_pop_grid"));
        atom_setsym(&names[1], gensym("zp_pop_lock"));
        atom_setsym(&names[2], gensym("-"));
        atom_setsym(&names[3], gensym("zp_pop_open"));
        t_jmenu *menu = jmenu_new(gensym("zp_pop_menu"), nullptr, 4, names);
        jmenu_command_setstate(gensym("zp_pop_grid"), 1);
        jmenu_command_enable(gensym("zp_pop_lock"), 0);
        return menu;
    }
    // Pops the menu up while act plays the person on the open popup.
    int32_t popUp(t_jmenu *menu, t_object *window, std::function<void(juce::Component *)> act)
    {
        juce::MessageManager::callAsync([act] {
            act(juce::Component::getCurrentlyModalComponent());
        });
        HangGuard guard;
        return jmenu_popup(menu, window, 200, 200);
    }
};

TEST_F(MenuPopup, TheChosenItemRunsForTheWindowADismissedOneNothing)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    t_jmenu *menu = fixtureMenu();
    ASSERT_NE(nullptr, menu);
    int32_t openId = menu->items.at(3)->id;
    int32_t gridId = menu->items.at(0)->id;
    struct Case {
        const char *name;
        std::vector<int> keys;
        int32_t chosen;
        Lines heard;
    };
    const Case cases[] = {
        // The greyed item and the separator are passed over.
        {"down twice",
         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey},
         openId, {"zp_pop_open " + std::to_string(openId)}},
        {"down once", {juce::KeyPress::downKey, juce::KeyPress::returnKey}, gridId,
         {"zp_pop_grid " + std::to_string(gridId)}},
        {"dismissed", {juce::KeyPress::escapeKey}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        owner.take();
        bool shown = false;
        int32_t chosen = popUp(menu, w, [&c, &shown](juce::Component *popup) {
            shown = popup != nullptr;
            for (int key : c.keys) press(popup, key);
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(c.chosen, chosen);
        Lines heard;
        for (const std::string &h : owner.take())
            if (h.rfind("zp_pop_", 0) == 0) heard.push_back(h);
        EXPECT_EQ(c.heard, heard);
        EXPECT_EQ(nullptr, jmenu_getpopupobject());
    }
}

TEST_F(MenuPopup, ThePopupShowsMarksGreyAndShortcuts)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    t_jmenu *menu = fixtureMenu();
    ASSERT_NE(nullptr, menu);
    juce::Image picture;
    t_object *served = nullptr;
    popUp(menu, w, [&picture, &served](juce::Component *popup) {
        served = jmenu_getpopupobject();
        if (popup) picture = popup->createComponentSnapshot(popup->getLocalBounds());
        press(popup, juce::KeyPress::escapeKey);
    });
    EXPECT_EQ(owner.object(), served);
    ASSERT_TRUE(picture.isValid());
    // Four rows of text and a separator: taller than three plain rows, and not blank.
    EXPECT_GT(picture.getHeight(), 60);
    juce::Colour corner = picture.getPixelAt(1, 1);
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            differing += picture.getPixelAt(x, y) != corner;
    EXPECT_GT(differing, 100);
    const char *file = std::getenv("ZOL_POPUP_SCREENSHOT_FILE");
    if (!file) return;
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
}

}  // namespace menupopup_test
}  // namespace
