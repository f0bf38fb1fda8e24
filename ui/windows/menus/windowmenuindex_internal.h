// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu's item that sent a window message, told to the custom menu bar: the object
   bound to "menubar" hears "windowmenuindex" with the item's 1-based place in its menu.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Nothing when no item has the id or nothing is bound to "menubar". */
ZOL_INTERNAL void menubar_set_windowmenuindex(t_atom_long id) ZOL_NOEXCEPT;
/* The same for a window message's optional first atom, when it is a number. */
ZOL_INTERNAL void menubar_windowmenuindex_fromargs(int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
