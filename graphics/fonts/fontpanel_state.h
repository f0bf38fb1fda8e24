// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel object's fields, shared by its files. Main thread. */
#pragma once

#include "graphics/fonts/fontpanel_internal.h"

struct fontpanel {
    t_object ob;
    int32_t count;
    t_object **targets;       // a sysmem block; null entries for atoms that are not objects
    t_object *followed;       // its "fonttarget" gives the targets
    t_dictionary *recent;     // family -> empty symbol, oldest first
    t_dictionary *favorite;   // the same form
    t_dictionary *installed;  // the last copy of recent without uninstalled families
    char dragging;
    char targets_changed;
};

/* Reads both lists from the preferences folder (empty lists without one). */
ZOL_INTERNAL void fontpanel_lists_read(t_fontpanel *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void fontpanel_lists_free(t_fontpanel *x) ZOL_NOEXCEPT;
