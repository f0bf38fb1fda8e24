// SPDX-License-Identifier: GPL-3.0-or-later
/* Popping up an interface menu, found by its name, for a view: what the canvas shows for a
   box (its context menu beside the box, its inlet menu from the box down). Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_jpopupmenu.h"
#include "zol_object.h"

/* Where the menu goes from the screen point. */
#define NAMEDMENU_BESIDE 0  /* left edge at the point, centred on it vertically */
#define NAMEDMENU_BELOW 1   /* from the point down (above it when the room below is short),
                               in the popup menus' standard style 1 */

/* Refreshes the menu for the view's window (its associate, else the view), shows its items
   at the screen point and waits; a chosen command item runs for the view's window. The
   chosen item's 1-based place in the menu; 0 when dismissed, when no menu has the name, when
   it has nothing to choose or when there is no toolkit. */
ZOL_INTERNAL int32_t namedmenu_popup(t_symbol *name, t_object *view, t_pt screen,
                                     int32_t placement) ZOL_NOEXCEPT;
