// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's list of tab records and the records themselves. A subpatcher shown on a tab has
   one record ("patchertabimpl", its tab holder) listed with its parent or its top-level
   patcher; a patcher that shows itself as its root tab lists its own holder. The list is kept
   in the order of the boxes that hold the subpatchers (left edge, then top; a record without a
   known box first, equal places in the order added), made with its first record and gone when
   only the patcher's own holder is left. Records of other classes (a window's tests make
   some) have no box and so keep the order they were added in. Every change tells the
   patcher's views "patchernotify" "tabschanged". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The patcher's tab list (records not owned), or null when it has none or is no patcher. */
ZOL_INTERNAL t_linklist *jpatcher_get_tablist(t_object *patcher) ZOL_NOEXCEPT;
/* Inserts record in order (once); the list is made when missing, with the patcher's root tab
   when it shows one. */
ZOL_INTERNAL t_zol_err jpatcher_tab_add(t_object *patcher, t_object *record) ZOL_NOEXCEPT;
/* Takes record out; the list goes when it is empty or holds only the patcher's own holder. */
ZOL_INTERNAL void jpatcher_tab_remove(t_object *patcher, t_object *record) ZOL_NOEXCEPT;
/* Sorts the list again when some neighbours are out of order, and then tells the views. */
ZOL_INTERNAL void jpatcher_tab_resort(t_object *patcher) ZOL_NOEXCEPT;
/* The patcher goes: frees its own holder and its list (not the other records listed). */
ZOL_INTERNAL void jpatcher_tab_freelist(t_object *patcher) ZOL_NOEXCEPT;

/* Start-up: the record class, in the "nobox" namespace. */
ZOL_INTERNAL void patchertabimpl_initclass(void) ZOL_NOEXCEPT;
/* A new record showing patcher in mode (0 none, 1 parent, 2 top-level), not listed yet. */
ZOL_INTERNAL t_object *patchertabimpl_new(t_object *patcher, int32_t mode) ZOL_NOEXCEPT;
/* Leaves the record's list; with a mode other than 0 joins patcher's list (finding its box). */
ZOL_INTERNAL void patchertabimpl_attach(t_object *record, t_object *patcher) ZOL_NOEXCEPT;
/* A changed mode takes the record out of its list and back in under the same owner. */
ZOL_INTERNAL void patchertabimpl_setmode(t_object *record, int32_t mode) ZOL_NOEXCEPT;
/* The record's box, list owner and mode; null or 0 for what is unknown or no record. */
ZOL_INTERNAL t_object *patchertabimpl_box(t_object *record) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *patchertabimpl_listowner(t_object *record) ZOL_NOEXCEPT;
/* The record's list owner goes: it forgets owner (other owners are kept). */
ZOL_INTERNAL void patchertabimpl_forgetowner(t_object *record, t_object *owner) ZOL_NOEXCEPT;

/* The patcher's side: "showontab" and "showrootpatcherontab" set, its title changed, the
   patcher put into a box. */
ZOL_INTERNAL void jpatcher_tab_showontab(t_object *patcher, int32_t mode) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_tab_showroot(t_object *patcher, char value) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_tab_titlechanged(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_tab_imbedded(t_object *patcher) ZOL_NOEXCEPT;
/* "gettabpatcherbyname" and "gettabpatcherbyindex". */
ZOL_INTERNAL void jpatcher_tabs_addmethods(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
