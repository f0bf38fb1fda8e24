// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher documents. So far only the least the send path needs: a patcher of class "jpatcher"
   ("nobox"), made with object_new with its parent patcher or null, and the walk to the top
   patcher whose outlets a stack overflow shuts down. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_API t_object *jpatcher_get_parentpatcher(t_object *patcher) ZOL_NOEXCEPT;
/* The outermost patcher above patcher (itself when it has no parent); null for a non-patcher. */
ZOL_API t_object *jpatcher_get_toppatcher(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
