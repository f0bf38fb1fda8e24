// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's list of tab records, in its least form: the records its window shows as tabs,
   each an object with the attributes "tabname" (symbol) and "tabpatcher" (object), kept in the
   order they were added. The list is made with its first record and goes with its last; every
   change tells the patcher's views "patchernotify" "tabschanged". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The patcher's tab list (records not owned), or null when it has none or is no patcher. */
ZOL_INTERNAL t_linklist *jpatcher_get_tablist(t_object *patcher) ZOL_NOEXCEPT;
/* Appends record (once); the list is made when missing. */
ZOL_INTERNAL t_zol_err jpatcher_tab_add(t_object *patcher, t_object *record) ZOL_NOEXCEPT;
/* Takes record out; an emptied list is freed. */
ZOL_INTERNAL void jpatcher_tab_remove(t_object *patcher, t_object *record) ZOL_NOEXCEPT;
/* Frees the list (not its records) when the patcher goes. */
ZOL_INTERNAL void jpatcher_tab_freelist(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
