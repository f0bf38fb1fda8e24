// SPDX-License-Identifier: GPL-3.0-or-later
/* The global menu bar: menus put into it by position, the copy every runtime window shows,
   and the bar given back from the copy the custom menu bar kept. Main thread. */
#include "ui/windows/menus/sysmenu_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/menus/WindowMenuBar.h"

t_jmenu *menubar_savedbar = nullptr;

namespace {

bool bar_asked = false;  // start-up asked for the bar; it exists with the process anyway

}  // namespace

void sysmenu_createbar(void) noexcept
{
    bar_asked = true;
}

void sysmenu_insert(t_jmenu *menu, int16_t position) noexcept
{
    if (position < 0 || !menu) return;  // a hidden menu ("_" names) stays out of the bar
    try {
        std::vector<t_jmenu *> bar = jmenubar_swapapplication({});
        std::erase(bar, menu);  // a menu shows once
        auto before = bar.end();
        if (position != 0)
            before = std::find_if(bar.begin(), bar.end(), [position](t_jmenu *shown) {
                return sysmenu_getid(shown) == position;
            });
        bar.insert(before, menu);
        jmenubar_swapapplication(std::move(bar));
    } catch (const std::bad_alloc &) {
    }
    sysmenu_refresh_windowmenubars();
}

int32_t sysmenu_gethelp(t_jmenu **out) noexcept
{
    t_jmenu *help = jmenu_lookup(gensym("helpmenu"));
    if (out) *out = help;
    return help ? 0 : 65535;
}

void sysmenu_refresh_windowmenubars(void) noexcept
{
    if (!juce::MessageManager::getInstanceWithoutCreating()) return;
    try {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;) {
            auto *window = dynamic_cast<ZolTopLevelWindow *>(juce::TopLevelWindow::getTopLevelWindow(i));
            if (!window || !window->getWindowObject()) continue;
            window->getWindowMenu().copyApplicationBar();
            // A window with a bar keeps it, emptied or not, as a native bar stays; one without
            // gets it when it should show one (its frame grows then).
            if (!window->getMenuBarComponent()) window->syncMenuBar();
            if (juce::Component *bar = window->getMenuBarComponent()) {
                window_fitmenubar(window, bar->getWidth(), bar->getHeight());
                bar->repaint();
            }
        }
    } catch (const std::bad_alloc &) {
    }
}

void sysmenu_restorebar(void) noexcept
{
    try {
        std::vector<t_jmenu *> bar;
        if (menubar_savedbar)
            for (t_jmenuitem *item : menubar_savedbar->items)
                if (item->submenu) bar.push_back(item->submenu);
        jmenubar_swapapplication(std::move(bar));
    } catch (const std::bad_alloc &) {
    }
    sysmenu_refresh_windowmenubars();
}

t_jmenu *sysmenu_copybar(void) noexcept
{
    t_jmenu *copy = sysmenu_new(0, "");
    if (!copy) return nullptr;
    try {
        for (t_jmenu *menu : jmenubar_application()) {
            int32_t before = sysmenu_itemcount(copy);
            sysmenu_appendrawitem(copy, jmenu_title(menu).c_str());
            if (sysmenu_itemcount(copy) == before) throw std::bad_alloc();
            sysmenu_assignsubmenu(copy, before + 1, menu);
        }
    } catch (const std::bad_alloc &) {
        sysmenu_dispose(copy);
        return nullptr;
    }
    return copy;
}

void sysmenu_clearbar(void) noexcept
{
    jmenubar_swapapplication({});
    sysmenu_refresh_windowmenubars();
}
