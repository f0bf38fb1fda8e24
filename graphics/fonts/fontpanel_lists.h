// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel's recent and favourite font lists as the interface's menus read and grow
   them: dictionaries whose keys are the family names (the shared panel's, made on first use).
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* flag 0: the recent list itself; 1: a fresh copy without the families not installed. */
ZOL_INTERNAL t_dictionary *fontpanel_getrecentfonts(t_atom_long flag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *fontpanel_getfavoritefonts(void) ZOL_NOEXCEPT;
/* Records family as the newest recent font; trying several on the same targets keeps the last
   only, and past FONTPANEL_RECENT_MAX the oldest goes. The empty symbol does nothing. */
ZOL_INTERNAL void fontpanel_addrecentfont(t_symbol *family) ZOL_NOEXCEPT;
ZOL_INTERNAL void fontpanel_addfavoritefont(t_symbol *family) ZOL_NOEXCEPT;
/* The shared font panel object (made on first use), for the interface to send it "set" (count,
   atoms, followed view) and "show". */
ZOL_INTERNAL t_object *fontpanel_object(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
