// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour tools at start-up and the application receiver's interface colour messages:
   "listcolorfiles" (menu, command) fills a menu with the ".zolcolors" files of the interfaces
   and customized-interfaces folders, each without its extension, remembering the file of every
   item; "editcolors" shows the colour editor in the inspector. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_object.h"

/* The fill demonstration box, the colour editor's class and the palettes, once. */
ZOL_INTERNAL void colortools_init(void) noexcept;
/* The handler of "listcolorfiles" or "editcolors", or null. */
ZOL_INTERNAL method colortools_receiver_handler(const char *name) noexcept;
/* Fills menu (every menu of command when null) as "listcolorfiles" does. */
ZOL_INTERNAL void colortools_listcolorfiles(t_jmenu *menu, t_jcommand *command) noexcept;
/* The items of the last fill and the files they stand for. */
ZOL_INTERNAL const t_jenum_table *colortools_colorfiles(void) noexcept;
