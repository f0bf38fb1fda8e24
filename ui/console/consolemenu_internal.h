// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup menus of the console (its list's context menu, the search rows' kind and value
   menus): items by id and text, shown in the standard style below a screen rectangle, the
   chosen id back (0 when dismissed). Tests put a chooser in place of the toolkit's menu.
   Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_geometry.h"

typedef struct consolemenu_item {
    int32_t id;
    const char *text; /* UTF-8; every "&" is dropped when shown */
} t_consolemenu_item;

/* Answers in place of the toolkit's menu: the chosen id, 0 for none. */
typedef int32_t (*t_consolemenu_chooser)(const t_consolemenu_item *items, int32_t count);

ZOL_EXTERN_C_BEGIN

/* Shows the items below the screen rectangle; nothing for no items. */
ZOL_INTERNAL int32_t consolemenu_popup(const t_consolemenu_item *items, int32_t count,
                                       t_rect screen) ZOL_NOEXCEPT;
/* Null puts the toolkit's menu back. */
ZOL_INTERNAL void consolemenu_setchooser(t_consolemenu_chooser chooser) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
