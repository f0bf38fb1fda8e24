// SPDX-License-Identifier: GPL-3.0-or-later
/* A window's own menu bar: the copy of the application's bar, the overflow entry ">>" that
   keeps it on one line, and the toolkit model that shows it. Opening a menu refreshes it
   through the application's "updatemenu" first; choosing runs the item for this window;
   highlighting shows the command's clue and closing the menu clears it (through the glue).
   Main thread. */
#include "ui/windows/menus/WindowMenuBar.h"

#include <algorithm>
#include <utility>

#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "ui/windows/menus/menustate_internal.h"
#include "ui/windows/menus/menutext_internal.h"
#include "ui/windows/frames/nativeglue_internal.h"

namespace {

const char overflow_text[] = ">>";

}  // namespace

t_menubarmenu *menubar_findoverflow(t_menubarmenu *bar) noexcept
{
    if (!bar || bar->empty()) return nullptr;
    t_menubarentry &last = bar->back();
    return last.text == overflow_text && last.overflow ? last.overflow.get() : nullptr;
}

bool menubar_moveintooverflow(t_menubarmenu *bar)
{
    if (!bar || bar->size() < 2) return false;
    if (!menubar_findoverflow(bar)) {
        t_menubarentry entry;
        entry.text = overflow_text;
        entry.overflow = std::make_unique<t_menubarmenu>();
        bar->push_back(std::move(entry));
    }
    t_menubarmenu *overflow = bar->back().overflow.get();
    auto before = bar->end() - 2;
    overflow->insert(overflow->begin(), std::move(*before));
    bar->erase(before);
    return true;
}

bool menubar_movebackfromoverflow(t_menubarmenu *bar)
{
    t_menubarmenu *overflow = menubar_findoverflow(bar);
    if (!overflow || overflow->empty()) return false;
    t_menubarentry first = std::move(overflow->front());
    overflow->erase(overflow->begin());
    bool emptied = overflow->empty();
    bar->insert(bar->end() - 1, std::move(first));
    if (emptied) bar->pop_back();
    return true;
}

bool menubar_fit(t_menubarmenu *bar, int width, const t_menubarwidth &widthOf)
{
    if (!bar || !widthOf) return false;
    auto one_row = [&] {
        int total = 0;
        for (const t_menubarentry &entry : *bar) total += widthOf(entry.text);
        return total <= width;
    };
    // Menus move in only, or out and then at most one back in: equal counts left it as it was.
    int in = 0, out = 0;
    for (;;) {
        if (!one_row()) {
            if (!menubar_moveintooverflow(bar)) break;
            ++in;
        } else {
            if (in > 0 || !menubar_movebackfromoverflow(bar)) break;
            ++out;
        }
    }
    return in != out;
}

void MenuHighlightLookAndFeel::drawPopupMenuItemWithOptions(juce::Graphics &g,
                                                            const juce::Rectangle<int> &area,
                                                            bool isHighlighted,
                                                            const juce::PopupMenu::Item &item,
                                                            const juce::PopupMenu::Options &options)
{
    if (isHighlighted && !item.isSeparator) {
        // A submenu's entry has no command of its own: 0 clears nothing and shows nothing.
        int id = item.subMenu ? -1 : item.itemID;
        if (id != reported) {
            reported = id;
            if (onHighlight) onHighlight(id);
        }
    }
    ZolLookAndFeel::drawPopupMenuItemWithOptions(g, area, isHighlighted, item, options);
}

WindowMenuBar::WindowMenuBar(t_object *window) : window(window)
{
    highlightLook.onHighlight = [this](int id) {
        if (id > 0) jwind_windowproc(this->window, JWND_MENUSELECT, id);
    };
    copyApplicationBar();
}

WindowMenuBar::~WindowMenuBar()
{
    // The entries go with this; the menus behind them are the application's and stay.
    bar.clear();
    // A window freed while its menu is open never hears the bar close: without this the
    // application would go on believing a bar is browsing and stop refilling its menus.
    if (markedBrowsing) menustate_setbaractive(false);
}

void WindowMenuBar::copyApplicationBar()
{
    bar.clear();
    for (t_jmenu *menu : jmenubar_application()) {
        t_menubarentry entry;
        entry.text = jmenu_plaintext(jmenu_title(menu).c_str());
        entry.menu = menu;
        bar.push_back(std::move(entry));
    }
    // Widths stay known across copies (the same titles come back); bounded all the same.
    if (measured.size() > 512) measured.clear();
    menuItemsChanged();
}

int WindowMenuBar::widthOf(const std::string &text, int height)
{
    if (height != measuredHeight) {
        measured.clear();
        measuredHeight = height;
        measureFont = juce::Font(static_cast<float>(height) * 0.7f);
    }
    if (auto found = measured.find(text); found != measured.end()) return found->second;
    // The toolkit bar's own rule for an item's width.
    int width = measureFont.getStringWidth(juce::String::fromUTF8(text.c_str())) + height;
    measured.emplace(text, width);
    return width;
}

int WindowMenuBar::itemsWidth(int height)
{
    int total = 0;
    for (const t_menubarentry &entry : bar) total += widthOf(entry.text, height);
    return total;
}

void WindowMenuBar::fit(int width, int height)
{
    // Widths are measured once per text and bar height, so the loop's sums cost lookups only.
    const auto widthAt = [this, height](const std::string &text) { return widthOf(text, height); };
    if (menubar_fit(&bar, width, widthAt)) menuItemsChanged();
}

juce::StringArray WindowMenuBar::getMenuBarNames()
{
    juce::StringArray names;
    for (const t_menubarentry &entry : bar) names.add(juce::String::fromUTF8(entry.text.c_str()));
    return names;
}

juce::PopupMenu WindowMenuBar::popupOf(const t_menubarentry &entry)
{
    juce::PopupMenu popup;
    if (entry.overflow) {
        for (const t_menubarentry &inner : *entry.overflow)
            popup.addSubMenu(juce::String::fromUTF8(inner.text.c_str()), popupOf(inner));
        return popup;
    }
    if (!entry.menu) return popup;
    // Each window has a bar of its own: its menus show this window's states (check marks,
    // greyed edit commands), even while the application still counts another one active, as
    // it does until the click that opened this bar has activated its window.
    t_object *context = menustate_contextwindow();
    menustate_setcontextwindow(window);
    jwind_windowproc(window, JWND_INITMENUPOPUP, reinterpret_cast<t_ptr_int>(entry.menu));
    menustate_setcontextwindow(context);
    return jmenu_toolkitmenu(entry.menu, jmenubar_leftout(entry.menu));
}

juce::PopupMenu WindowMenuBar::getMenuForIndex(int index, const juce::String &)
{
    if (index < 0 || static_cast<size_t>(index) >= bar.size()) return {};
    highlightLook.forgetHighlight();
    juce::PopupMenu popup = popupOf(bar[static_cast<size_t>(index)]);
    popup.setLookAndFeel(&highlightLook);
    // Built before it is marked: the first menu opened is refreshed in full, the menus the
    // user then browses to are not made again while the bar is open.
    menustate_setbaractive(true);
    markedBrowsing = true;
    return popup;
}

void WindowMenuBar::menuItemSelected(int id, int)
{
    if (id > 0) jwind_windowproc(window, JWND_COMMAND, id);
}

void WindowMenuBar::menuBarActivated(bool active)
{
    open = active;
    if (active) return;
    menustate_setbaractive(false);
    markedBrowsing = false;
    jwind_windowproc(window, JWND_EXITMENULOOP, 0);
}

void window_fitmenubar(ZolTopLevelWindow *window, int width, int)
{
    if (!window || !window->getMenuBarComponent()) return;
    window->getWindowMenu().fit(width, window->getMenuBarComponent()->getHeight());
}

juce::Rectangle<int> window_adjustrectformenu(ZolTopLevelWindow *window,
                                              juce::Rectangle<int> content)
{
    if (!window) return content;
    juce::Rectangle<int> bounds = window->getWindowBoundsForContent(content);
    if (!window->getMenuBarComponent()) {
        int line = window->getLookAndFeel().getDefaultMenuBarHeight();
        bounds.setY(bounds.getY() - line);
        bounds.setHeight(bounds.getHeight() + line);
    }
    return window->getNativeFrame().addedTo(bounds);
}
