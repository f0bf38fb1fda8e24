// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's own items in its context menu. A box class that answers "contextmenu" (state,
   items) fills in its items when asked with state 0 (the state comes back as their count) and
   runs the one chosen when called with its number, from 1. Their menu ids carry a group
   number of their own, apart from the interface definition's groups. Main thread. */
#pragma once

#include "zol_jpopupmenu.h"
#include "zol_object.h"

/* Adds the box's own items to menu after a separator when the menu has items already;
   whether any was added. */
bool boxmenu_addobjectitems(t_object *box, t_jpopupmenu *menu, bool separated);
/* When id is one of the box's own items, runs it and answers true. */
bool boxmenu_chooseobjectitem(t_object *box, int32_t id);
