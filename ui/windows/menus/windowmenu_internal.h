// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu's list of open windows: the windows it lists (shown and asking to be listed),
   sorted by title, and filling a menu with one item per window for the command that lists
   them ("window"). Each item carries its window, which choosing the item brings to the front.
   Main thread. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_object.h"

/* One window of the list and the text its item shows. */
struct WindowMenuEntry {
    t_object *window;  /* not owned */
    std::string title;
};

/* The windows whose "listwindow" and "visible" are both nonzero, in ascending byte order of
   their titles (unsigned; equal titles keep the window list's order). May throw
   std::bad_alloc. */
ZOL_INTERNAL std::vector<WindowMenuEntry> windowmenu_windows(void);
/* Removes the command's items from the menu (from every menu showing it when menu is null),
   then appends one enabled item of the command per listed window to the menu. */
ZOL_INTERNAL void windowmenu_fill(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
