// SPDX-License-Identifier: GPL-3.0-or-later
/* "palettelistentry": one row of the format palette's style menu, a small kernel object that
   carries what the row shows and, when the popup menu asks "createitemcomponent", makes the
   row's component, a deletable menu row that tells the palette "itemdeleted". The entry owns a
   copy of its text, which the component points at: an entry lives until its menu is gone.
   Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_string.h"

struct jpopupmenu;

typedef struct palettelistentry {
    t_object ob;
    t_object *owner;          /* the palette that made it; owner of the row's component */
    int32_t itemid;           /* the menu item's result id */
    int32_t ticked;           /* non-zero: the row is the current choice */
    t_string *text;           /* copy of the row's text, owned */
    struct jpopupmenu *menu;  /* the menu that asked for the component; null until then */
    t_symbol *style;          /* the style the row stands for */
} t_palettelistentry;

/* A new entry (its class registered on first use), or null when memory is short. text is
   copied. Free it with object_free. */
ZOL_INTERNAL t_palettelistentry *palettelistentry_new(t_object *owner, const char *text,
                                                      int32_t itemid, int32_t ticked,
                                                      t_symbol *style) noexcept;
/* Registers "palettelistentry" in "nobox"; later calls do nothing. */
ZOL_INTERNAL void palettelistentry_initclass(void) noexcept;
