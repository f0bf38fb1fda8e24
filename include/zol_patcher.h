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

/* The sub-patcher number *index of x (a patcher answers itself for 0), or null; *index goes up
   by one whenever x has a "subpatcher" method. */
ZOL_API t_object *object_subpatcher(t_object *x, int32_t *index, void *argument) ZOL_NOEXCEPT;
/* Calls fn once for every patcher of every open window, nested ones included, until it answers
   nonzero. Always 0. */
typedef int32_t (*t_patcher_eachdo_fn)(t_object *patcher, void *arg);
ZOL_API int32_t patcher_eachdo(t_patcher_eachdo_fn fn, void *arg) ZOL_NOEXCEPT;
/* The box's scripting name into *out: 0, or -1 for a null box or out. */
ZOL_API int32_t patcher_boxname(t_object *patcher, t_object *box, t_symbol **out) ZOL_NOEXCEPT;
/* Opens the document file name of folder path once: an open one is given again instead of a
   second copy, and shown. */
ZOL_API t_object *onecopy_fileload(const char *name, int16_t path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
