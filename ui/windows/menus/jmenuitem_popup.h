// SPDX-License-Identifier: GPL-3.0-or-later
/* Popup menus filled from the interface's menus: each item of a menu becomes an item of a
   popup menu of the drawing interface. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jpopupmenu.h"

struct jmenuitem;

/* A separator stays one; a header item becomes a section header of its native text; any other
   item is added with its native text, id its 1-based position, its check mark, greyed when
   disabled, without colour, icon or shortcut. */
ZOL_INTERNAL void jpopupmenu_addjmenuitem(t_jpopupmenu *menu, struct jmenuitem *item) ZOL_NOEXCEPT;
