// SPDX-License-Identifier: GPL-3.0-or-later
/* The global menu bar on real windows: menus put in by position or left out, every window's
   bar copied from it with the same menus behind its entries, the bar given back from the kept
   copy, and the bar's entries drawn where the window shows them. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/windows/window_owner.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "ui/windows/menus/sysmenu_internal.h"

namespace {
namespace sysmenu_bar_test {

using namespace window_owner;
using Texts = std::vector<std::string>;

Texts bar_titles()
{
    Texts titles;
    for (t_jmenu *menu : jmenubar_application()) titles.push_back(menu->label->s_name);
    return titles;
}

// The entries the window's bar component shows (none without one).
Texts shown_bar(t_object *w)
{
    Texts names;
    ZolTopLevelWindow *c = component_of(w);
    if (!c) return names;
    auto *bar = dynamic_cast<juce::MenuBarComponent *>(c->getMenuBarComponent());
    if (!bar || bar->getModel() != &c->getWindowMenu()) return names;
    for (const t_menubarentry &e : c->getWindowMenu().entries()) names.push_back(e.text);
    return names;
}

class SysMenuBar : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        file = sysmenu_new(10, "File");
        edit = sysmenu_new(20, "Edit");
        tools = sysmenu_new(30, "Tools");
        for (t_jmenu *m : {file, edit, tools}) sysmenu_appenditem(m, "Item");
    }
    void TearDown() override
    {
        if (menubar_savedbar) sysmenu_dispose(menubar_savedbar);
        for (t_jmenu *m : {file, edit, tools}) sysmenu_dispose(m);
        WindowTest::TearDown();
    }
    t_object *openShown(Owner &owner)
    {
        owner->windowrect[2] = 600;
        t_object *w = open(owner);
        if (w) object_method(w, gensym("vis"));
        return w;
    }
    t_jmenu *file = nullptr;
    t_jmenu *edit = nullptr;
    t_jmenu *tools = nullptr;
};

TEST_F(SysMenuBar, InsertPutsTheMenuBeforeTheEntryOfItsPosition)
{
    struct Case {
        int16_t position;
        Texts expected;
    };
    const Case cases[] = {{0, {"File", "Edit", "Tools"}},  {20, {"File", "Tools", "Edit"}},
                          {10, {"Tools", "File", "Edit"}}, {99, {"File", "Edit", "Tools"}},
                          {-1, {"File", "Edit"}},          {-32768, {"File", "Edit"}}};
    for (const Case &c : cases) {
        setApplicationBar({});
        sysmenu_insert(file, 0);
        sysmenu_insert(edit, 0);
        sysmenu_insert(tools, c.position);
        EXPECT_EQ(c.expected, bar_titles()) << c.position;
    }
    // A menu shows once: putting it in again moves it.
    sysmenu_insert(file, 0);
    EXPECT_EQ((Texts{"Edit", "File"}), bar_titles());
}

TEST_F(SysMenuBar, EveryWindowShowsTheBarWithTheSameMenusBehindIt)
{
    Owner first, second;
    t_object *a = openShown(first);
    t_object *b = openShown(second);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(Texts{}, shown_bar(a));
    sysmenu_insert(file, 0);
    for (t_object *w : {a, b}) {
        EXPECT_EQ(Texts{"File"}, shown_bar(w));
        ASSERT_EQ(1u, component_of(w)->getWindowMenu().entries().size());
        EXPECT_EQ(file, component_of(w)->getWindowMenu().entries()[0].menu);
    }
    // Left out: the bar and the windows stay as they were, even stale.
    setApplicationBar({file, edit});
    sysmenu_insert(tools, -1);
    EXPECT_EQ((Texts{"File", "Edit"}), bar_titles());
    for (t_object *w : {a, b}) {
        EXPECT_EQ(Texts{"File"}, shown_bar(w));
    }
    sysmenu_insert(tools, 20);
    for (t_object *w : {a, b}) {
        EXPECT_EQ((Texts{"File", "Tools", "Edit"}), shown_bar(w));
    }
    // A disposed menu leaves the bar and the windows.
    sysmenu_dispose(tools);
    tools = nullptr;
    for (t_object *w : {a, b}) {
        EXPECT_EQ((Texts{"File", "Edit"}), shown_bar(w));
    }
    sysmenu_clearbar();
    for (t_object *w : {a, b}) {
        EXPECT_EQ(Texts{}, shown_bar(w));
    }
}

TEST_F(SysMenuBar, RestoreGivesBackTheKeptBar)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    sysmenu_insert(file, 0);
    sysmenu_insert(edit, 0);
    menubar_savedbar = sysmenu_copybar();
    ASSERT_NE(nullptr, menubar_savedbar);
    EXPECT_EQ(2, sysmenu_itemcount(menubar_savedbar));
    sysmenu_clearbar();
    sysmenu_insert(tools, 0);
    EXPECT_EQ(Texts{"Tools"}, shown_bar(w));
    sysmenu_restorebar();
    EXPECT_EQ((Texts{"File", "Edit"}), bar_titles());
    EXPECT_EQ((Texts{"File", "Edit"}), shown_bar(w));
    EXPECT_EQ(edit, component_of(w)->getWindowMenu().entries()[1].menu);
    sysmenu_dispose(menubar_savedbar);
    EXPECT_EQ(nullptr, menubar_savedbar);
    // Nothing kept: the bar is emptied.
    sysmenu_restorebar();
    EXPECT_EQ(Texts{}, bar_titles());
}

TEST_F(SysMenuBar, TheWindowsBarDrawsItsEntries)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    sysmenu_insert(tools, 0);
    ZolTopLevelWindow *c = component_of(w);
    juce::Component *bar = c->getMenuBarComponent();
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(bar->getWidth(), 200);
    juce::Image shot = bar->createComponentSnapshot(bar->getLocalBounds());
    if (const char *file = std::getenv("ZOL_SYSMENU_BAR_SCREENSHOT_FILE")) {
        juce::FileOutputStream out{juce::File(file)};
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(c->createComponentSnapshot(c->getLocalBounds()),
                                                  out);
    }
    const int h = shot.getHeight();
    // The bar's shading runs top to bottom: each row is compared with its own right end.
    auto differing = [&](int x0, int x1) {
        int n = 0;
        for (int y = 2; y < h - 2; ++y) {
            const juce::Colour background = shot.getPixelAt(shot.getWidth() - 3, y);
            for (int x = x0; x < x1; ++x) n += shot.getPixelAt(x, y) != background;
        }
        return n;
    };
    // "Tools" is written in the first entry; the bar past it is empty.
    EXPECT_GT(differing(0, 50), 10);
    EXPECT_EQ(0, differing(120, shot.getWidth() - 3));
}

}  // namespace sysmenu_bar_test
}  // namespace
