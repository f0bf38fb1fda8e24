// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu's list of open windows, read from the sorted window list; made afresh each
   time the menu is filled and living only for that. An item keeps its window as its data:
   the item may outlive the window, so whoever reads it back checks that the object still lives.
   Main thread. */
#include "ui/windows/menus/windowmenu_internal.h"

#include "app/shell/windowlist.h"
#include "ui/windows/menus/menuenum_internal.h"

std::vector<WindowMenuEntry> windowmenu_windows(void)
{
    std::vector<WindowMenuEntry> list;
    t_linklist *items = windowlist_collect();
    char title[WINDOWITEM_TITLE_SIZE];
    for (t_atom_long i = 0, n = items ? linklist_getsize(items) : 0; i < n; ++i) {
        auto *item = static_cast<t_object *>(linklist_getindex(items, i));
        windowitem_gettitle(item, title);
        list.push_back({windowitem_getwindow(item), title});
    }
    return list;
}

void windowmenu_fill(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!command) return;
    jmenu_clearenums(menu, command);
    if (!menu) return;
    try {
        for (const WindowMenuEntry &entry : windowmenu_windows()) {
            t_jmenuitem *item = nullptr;
            jmenu_addenum_item(menu, command, entry.title.c_str(), true, &item);
            if (item) item->data = reinterpret_cast<t_ptr_int>(entry.window);
        }
    } catch (const std::bad_alloc &) {
        // The items made so far stay.
    }
}
