// SPDX-License-Identifier: GPL-3.0-or-later
/* Popping up a menu at a screen point for a window, and the object the open popup serves.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_object.h"

/* Refreshes the menu for the window's "getassoc" object, shows it at (x, y) and waits for the
   choice; a chosen item runs for the window (jmenu_process). The chosen identifier, 0 when
   dismissed or when there is no toolkit. */
ZOL_INTERNAL int32_t jmenu_popup(t_jmenu *menu, t_object *window, int32_t x,
                                 int32_t y) ZOL_NOEXCEPT;
/* The object the open popup serves, null when none is open. */
ZOL_INTERNAL t_object *jmenu_getpopupobject(void) ZOL_NOEXCEPT;
/* The popup id of an item without a native identifier: the toolkit keeps 0 for a dismissal and
   would not let such an item be chosen. Chosen, it hands back 0, as a native menu's item
   without identifier does; the callers take ids below 1 for nothing chosen. */
constexpr int JMENU_POPUP_NOIDENTIFIER = -1;
/* The menu as a toolkit popup: items with check marks, greyed states, separators, shortcut
   texts and submenus; ids are the items' native identifiers (JMENU_POPUP_NOIDENTIFIER for
   none). The items of leftout (null: none) are not shown. */
ZOL_INTERNAL juce::PopupMenu jmenu_toolkitmenu(const t_jmenu *menu,
                                               const t_jcommand *leftout = nullptr);
