// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu bar of one window: its own copy of the application's bar (the entries are the
   window's, the menus behind them are shared with the application), shown by the toolkit's
   menu bar component. A menu is refreshed through the application's "updatemenu" just before
   it is built; a chosen item runs for this window. A bar too narrow for its window never
   wraps: menus from its right end move into a last entry ">>", which lists them in bar order,
   and come back, leftmost first, when there is room again. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_object.h"

class ZolTopLevelWindow;

/* One entry of a bar: its text and the menu it opens; the overflow entry opens a list of
   entries of its own instead. */
struct t_menubarentry {
    std::string text;
    t_jmenu *menu = nullptr;  // not owned: the menu table owns it
    std::unique_ptr<std::vector<t_menubarentry>> overflow;
};
typedef std::vector<t_menubarentry> t_menubarmenu;

/* The overflow entry's list: the last entry's, when its text is exactly ">>" and it holds a
   list; else null (also for an empty bar). */
ZOL_INTERNAL t_menubarmenu *menubar_findoverflow(t_menubarmenu *bar) noexcept;
/* Moves the entry before the overflow entry (made first when missing) to the front of its
   list; false, and the bar unchanged, when it holds fewer than 2 entries (the overflow entry
   counted), so a bar of a single menu keeps it. */
ZOL_INTERNAL bool menubar_moveintooverflow(t_menubarmenu *bar);
/* Moves the overflow list's first entry back before the overflow entry, which goes when it
   empties; false without an overflow entry or with an empty one. */
ZOL_INTERNAL bool menubar_movebackfromoverflow(t_menubarmenu *bar);
/* The width an entry's text takes in the bar, in pixels. */
typedef std::function<int(const std::string &text)> t_menubarwidth;
/* Fits the bar into one row of width pixels: while its entries' widths add up to more, the
   rightmost menu moves into ">>"; when they fit and nothing moved in, menus move back out, one
   at a time, until one makes the row too wide again, which goes back in. True when the bar
   changed. */
ZOL_INTERNAL bool menubar_fit(t_menubarmenu *bar, int width, const t_menubarwidth &widthOf);

/* Reports the item a popup highlights, once per newly highlighted item, to a function. */
class ZOL_INTERNAL MenuHighlightLookAndFeel : public ZolLookAndFeel {
public:
    std::function<void(int id)> onHighlight;
    void drawPopupMenuItemWithOptions(juce::Graphics &g, const juce::Rectangle<int> &area,
                                      bool isHighlighted, const juce::PopupMenu::Item &item,
                                      const juce::PopupMenu::Options &options) override;
    void forgetHighlight() { reported = 0; }

private:
    int reported = 0;
};

class ZOL_INTERNAL WindowMenuBar : public juce::MenuBarModel {
public:
    /* window: the jwind the bar's commands run for. The copy is taken at once. */
    explicit WindowMenuBar(t_object *window);
    ~WindowMenuBar() override;

    /* The window's copy of the bar, with the overflow entry when there is one. */
    t_menubarmenu &entries() { return bar; }
    /* Takes a fresh copy of the application's bar (the overflow entry is dropped). */
    void copyApplicationBar();
    /* Moves menus into or out of ">>" until the bar's items fit width pixels of a bar height
       high (the toolkit menu bar's item widths). */
    void fit(int width, int height);
    /* The width the bar's items take at a bar height. */
    int itemsWidth(int height);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String &name) override;
    void menuItemSelected(int id, int index) override;
    void menuBarActivated(bool active) override;

    MenuHighlightLookAndFeel &lookAndFeel() { return highlightLook; }
    /* True while one of the bar's menus is open. */
    bool isOpen() const { return open; }

private:
    int widthOf(const std::string &text, int height);
    juce::PopupMenu popupOf(const t_menubarentry &entry);

    t_object *window;  // the jwind; outlives this
    t_menubarmenu bar;
    MenuHighlightLookAndFeel highlightLook;
    juce::Font measureFont;
    int measuredHeight = -1;
    bool open = false;
    bool markedBrowsing = false;  // this bar set the application's browsing mark
    std::unordered_map<std::string, int> measured;  // text widths at measuredHeight
};

/* Fits the window's bar to a new window size (nothing when the window shows no bar). */
ZOL_INTERNAL void window_fitmenubar(ZolTopLevelWindow *window, int width, int height);
/* A content rectangle grown into the window rectangle of a window with one line of bar. */
ZOL_INTERNAL juce::Rectangle<int> window_adjustrectformenu(ZolTopLevelWindow *window,
                                                           juce::Rectangle<int> content);
