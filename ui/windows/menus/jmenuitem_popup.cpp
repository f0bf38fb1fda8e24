// SPDX-License-Identifier: GPL-3.0-or-later
/* One interface menu item added to a popup menu, its text read back from the native menu
   that shows it (up to 512 bytes). */
#include "ui/windows/menus/jmenuitem_popup.h"

#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"

void jpopupmenu_addjmenuitem(t_jpopupmenu *menu, t_jmenuitem *item) noexcept
{
    if (!menu || !item) return;
    if (item->kind == JMENUITEM_SEPARATOR) {
        jpopupmenu_addseparator(menu);
        return;
    }
    char text[512];
    sysmenu_gettext(item->owner, item->position, text, sizeof text);
    if (item->flags & JMENUITEM_FLAG_HEADER) {
        jpopupmenu_settitle(menu, text);
        return;
    }
    jpopupmenu_additemwithshortcut(menu, item->position, text, nullptr, item->checked ? 1 : 0,
                                   item->enabled ? 0 : 1, nullptr, nullptr, nullptr);
}
