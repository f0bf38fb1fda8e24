// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's window messages: arranging, restoring, minimising, closing and
   refreshing the windows, selecting one from the Window menu, the console window, snap to
   grid, and the menu updates made just before a menu opens. The receiver finds them through
   the menu hooks. Main thread, except "refresh". */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* The handler of one of the window messages, or null for any other name. */
ZOL_INTERNAL method receiver_window_handler(const char *name) ZOL_NOEXCEPT;
/* Fills the command's menus again, unless the user is browsing the menu bar or the command
   does not enumerate. */
ZOL_INTERNAL void command_reenumerate(t_symbol *name) ZOL_NOEXCEPT;
/* The commands of the menu behind a native menu, for window (null: none), just before the menu
   opens: window and owner commands, "close", "selectwindow", the menu's own refresh, the Window
   menu's list and the matrix probe's check mark. */
ZOL_INTERNAL void windowmenu_updatecommands(t_object *window, void *nativemenu) ZOL_NOEXCEPT;
