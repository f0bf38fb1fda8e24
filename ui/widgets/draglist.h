// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list class, "draglist" of "nobox", made with object_new (client box, with grid).
   Its messages: "newpatcherview" and "freepatcherview" (view), "size" (item height, a float
   of at least 1), "refresh", "bgcolor" (pointer to four doubles), "showview" (non-zero: the
   grid), "repaintitem" (item index) and "getlistcomponent" (the list of the last view, or
   null). Main thread. */
#pragma once

#include "platform/internal_api.h"

/* Registers "draglist" in "nobox"; once. */
ZOL_INTERNAL void draglist_initclass(void) noexcept;
