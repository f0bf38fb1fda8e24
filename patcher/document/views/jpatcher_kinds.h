// SPDX-License-Identifier: GPL-3.0-or-later
/* What kind of editor a patcher's window is: the owning objects that make a patcher a
   code-export or a code-generation patcher, and the toolbar commands a patcher's window adds
   to or removes from its toolbars. Read by the views' toolbar filter. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Nonzero when patcher's owning object (its "getassoc") is of class "wexopatcher" (the
   code-export package's patcher); 0 otherwise or for a non-patcher. */
ZOL_INTERNAL int32_t jpatcher_is_wexopatcher(t_object *patcher) ZOL_NOEXCEPT;
/* The same for class "qub.patcher" (a code-generation patcher). */
ZOL_INTERNAL int32_t jpatcher_is_qubpatcher(t_object *patcher) ZOL_NOEXCEPT;
/* Nonzero when name is in patcher's list of added toolbar commands (added nonzero) or of
   removed ones (added 0); 0 while the patcher has no such list. */
ZOL_INTERNAL int32_t jpatcher_toolbarlist_contains(t_object *patcher, int32_t added,
                                                   t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
