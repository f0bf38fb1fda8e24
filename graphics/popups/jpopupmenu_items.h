// SPDX-License-Identifier: GPL-3.0-or-later
/* What a popup menu holds, for the code that built it: how many entries it has and the text
   of an item by id. Main thread. */
#pragma once

#include <cstdint>
#include <string>

#include "platform/internal_api.h"
#include "zol_jpopupmenu.h"

/* Entries of the menu at its top level, separators and headers included; 0 for null. */
ZOL_INTERNAL int32_t jpopupmenu_countitems(t_jpopupmenu *menu) noexcept;
/* The text of the item with id, searched depth first through the menu and its submenus (only
   the submenus when submenusOnly); false, text untouched, when none has it. May throw
   std::bad_alloc. */
ZOL_INTERNAL bool jpopupmenu_itemtext(t_jpopupmenu *menu, int32_t id, bool submenusOnly,
                                      std::string *text);
