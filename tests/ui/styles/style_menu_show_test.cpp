// SPDX-License-Identifier: GPL-3.0-or-later
/* The style menu shown on a real display (Xvfb): a person, played by key presses posted to the
   menu's own loop, moves down the items (headers and the separator are passed over) and
   chooses one with Return; the chosen id gives back the style name. The tick is drawn on the
   current style's row: the pictures of the menu with each current style differ. With
   ZOL_STYLE_MENU_SCREENSHOT_FILE set the picture with a ticked local style is written. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/gui/open_menu.h"
#include "support/gui/hang_guard.h"
#include "support/gui/same_pixels.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "tests/support/gui/window_manager_connection.h"
#include "zol_jpopupmenu.h"
#include "zol_style.h"

namespace style_menu_show_test {
namespace {

const bool names_made = window_manager_connection::made();

struct MenuFree {
    void operator()(t_jpopupmenu *menu) const { jpopupmenu_destroy(menu); }
};
using Menu = std::unique_ptr<t_jpopupmenu, MenuFree>;

class ShownStyleMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!names_made || juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        style_cleartables();
        patcher.reset(patcher_new_empty());
        ASSERT_NE(nullptr, patcher.get());
        for (const char *name : {"loc", "loc2"})
            style_addtotable(patcher.get(), gensym(name), style_new(gensym(name)));
        style_addtoglobal(1, gensym("fa"), style_new(gensym("fa")));
    }
    void TearDown() override
    {
        patcher.reset();
        style_cleartables();
    }
    // Shows the menu for current while act, posted to the menu's loop, plays the person.
    int32_t shown(const char *current, std::function<void(juce::Component *)> act)
    {
        int32_t tickrow = 0, section = 0;
        Menu menu(style_getmenu(patcher.get(), gensym(current), 0, &tickrow, &section));
        if (!menu) return -1;
        juce::MessageManager::callAsync([act] { act(open_menu_window()); });
        MenuHangGuard guard;
        return jpopupmenu_popup(menu.get(), {200, 200}, 0);
    }
    juce::Image picture(const char *current)
    {
        juce::Image taken;
        shown(current, [&taken](juce::Component *window) {
            if (window) taken = window->createComponentSnapshot(window->getLocalBounds());
            press_key(window, juce::KeyPress::escapeKey);
        });
        return taken;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    owned_object::Owned<> patcher;
};

TEST_F(ShownStyleMenu, KeysChooseAnItemWhoseIdGivesTheStyleName)
{
    const struct {
        int downs;
        int32_t id;
        const char *name;  // null: nothing chosen
    } people[] = {{1, 1, ""}, {2, 2000, "loc"}, {3, 2001, "loc2"}, {4, 6000, "fa"},
                  {0, 0, nullptr}};
    for (const auto &person : people) {
        SCOPED_TRACE(person.downs);
        bool open = false;
        int32_t got = shown("loc2", [&](juce::Component *window) {
            open = window != nullptr;
            for (int i = 0; i < person.downs; ++i) press_key(window, juce::KeyPress::downKey);
            press_key(window, person.downs ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(person.id, got);
        t_symbol *name = nullptr;
        style_handlemenu(patcher.get(), got ? got : -1, &name);
        EXPECT_EQ(person.name ? gensym(person.name) : nullptr, name);
    }
}

TEST_F(ShownStyleMenu, TheTickStandsOnTheCurrentStylesRow)
{
    const juce::Image local = picture("loc2");
    const juce::Image other = picture("loc");
    const juce::Image none = picture("unknown");
    ASSERT_TRUE(local.isValid());
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(none.isValid());
    EXPECT_FALSE(same_pixels(local, none));
    EXPECT_FALSE(same_pixels(local, other));
    EXPECT_TRUE(same_pixels(none, picture("unknown")));  // the same menu draws the same
    const char *file = std::getenv("ZOL_STYLE_MENU_SCREENSHOT_FILE");
    if (!file) return;
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(local, stream));
}

}  // namespace
}  // namespace style_menu_show_test
