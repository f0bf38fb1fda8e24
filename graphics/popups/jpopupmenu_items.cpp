// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/popups/jpopupmenu_items.h"

#include "graphics/popups/jpopupmenu_internal.h"

namespace {

// When ids repeat, the first match in menu order wins.
bool find_text(const juce::PopupMenu &menu, int32_t id, bool submenusOnly, std::string *text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        // An entry that opens a submenu never matches by its own id; only its contents are
        // searched.
        if (!submenusOnly && !item.isSeparator && !item.isSectionHeader && !item.subMenu &&
            item.itemID == id) {
            *text = item.text.toStdString();
            return true;
        }
        // Passing false limits submenusOnly to the top level, so items inside submenus do match.
        if (item.subMenu && find_text(*item.subMenu, id, false, text)) return true;
    }
    return false;
}

}  // namespace

int32_t jpopupmenu_countitems(t_jpopupmenu *menu) noexcept
{
    if (!menu) return 0;
    int32_t n = 0;
    // Counted by iterator because the toolkit's own count omits separators; a submenu counts as
    // one.
    for (juce::PopupMenu::MenuItemIterator it(menu->menu); it.next();) ++n;
    return n;
}

bool jpopupmenu_itemtext(t_jpopupmenu *menu, int32_t id, bool submenusOnly, std::string *text)
{
    return menu && text && find_text(menu->menu, id, submenusOnly, text);
}
