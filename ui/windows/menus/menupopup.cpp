// SPDX-License-Identifier: GPL-3.0-or-later
/* A menu popped up at a point for a window: while it is open the window is the current
   window and the object its "getassoc" answers is the popup object (the refresh before it
   shows asks that object); the chosen item then runs for the window as if chosen from its
   menu bar, and a dismissed popup runs nothing. The toolkit's popup shows the items with
   their check marks, greyed states, separators and shortcut texts. Main thread. */
#include "ui/windows/menus/menupopup_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/popups/popupmenu_show.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/menus/contentmenus_internal.h"

namespace {

t_object *popup_object = nullptr;  // not owned; only while a popup is open

namespace menupopup_local {
bool live(t_object *x)
{
    return x && liveobject_check(x);
}
}  // namespace menupopup_local

}  // namespace

juce::PopupMenu jmenu_toolkitmenu(const t_jmenu *menu, const t_jcommand *leftout)
{
    juce::PopupMenu popup;
    for (const t_jmenuitem *item : menu->items) {
        if (leftout && item->kind == JMENUITEM_COMMAND && item->command == leftout) continue;
        if (item->kind == JMENUITEM_SEPARATOR || item->text == "-") {
            popup.addSeparator();
            continue;
        }
        if (item->kind == JMENUITEM_SUBMENU || item->submenu) {
            std::string name = jmenu_plaintext(item->text.c_str());
            if (item->submenu)
                popup.addSubMenu(juce::String::fromUTF8(name.c_str()),
                                 jmenu_toolkitmenu(item->submenu), item->enabled);
            continue;
        }
        std::string shown = jmenu_plaintext(item->text.c_str());
        size_t tab = item->text.find('\t');
        juce::PopupMenu::Item entry(juce::String::fromUTF8(shown.c_str()));
        entry.setID(item->nativeid != 0 ? item->nativeid : JMENU_POPUP_NOIDENTIFIER);
        entry.setEnabled(item->enabled);
        entry.setTicked(item->checked);
        if (tab != std::string::npos)
            entry.shortcutKeyDescription = juce::String::fromUTF8(item->text.c_str() + tab + 1);
        popup.addItem(std::move(entry));
    }
    return popup;
}

int32_t jmenu_popup(t_jmenu *menu, t_object *window, int32_t x, int32_t y) noexcept
{
    if (!menu || !juce::MessageManager::getInstanceWithoutCreating()) return 0;
    t_object *saved = popup_object;
    popup_object = menupopup_local::live(window)
                       ? static_cast<t_object *>(object_method(window, gensym("getassoc")))
                       : nullptr;
    clippings_menu_refresh(menu);  // a context menu's paste submenu may be stale
    jmenu_update(menu, popup_object);
    int chosen = 0;
    try {
        chosen = popupmenu_run(
            jmenu_toolkitmenu(menu),
            juce::PopupMenu::Options().withTargetScreenArea(juce::Rectangle<int>(x, y, 1, 1)),
            nullptr);
    } catch (...) {
        chosen = 0;
    }
    popup_object = saved;
    if (chosen < 1) return 0;
    jmenu_process(chosen, window);
    return chosen;
}

t_object *jmenu_getpopupobject(void) noexcept
{
    return popup_object;
}
