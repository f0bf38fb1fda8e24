// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list, kept in the patcher's table under "jpatcher_snaphotlist" and
   freed with the patcher. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The snapshot list of patcher; made and stored there (jpatcher_makesnapshotlist) when absent
   and create is set; else null. */
ZOL_INTERNAL t_object *snapshotlist_get(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
/* A new list of owner's snapshots (not bound to the owner's table): name is the name of its
   list snapshot, origin the owner's class; at most 4 types kept, "list" dropped. Null for a
   missing name or origin. */
ZOL_INTERNAL t_object *snapshotlist_new(t_object *owner, t_symbol *name, t_symbol *origin,
                                        int32_t count, t_symbol **types) ZOL_NOEXCEPT;
/* A new snapshot list, which the caller keeps: its snapshots go by attribute name attrname
   (the name its written snapshots carry), come from objects of class classname, are of the
   count kinds named (at most 4 kept), and belong to owner (not owned). flags: 0. Null for a
   missing name or without memory. */
ZOL_INTERNAL t_object *snapshotlist_setup(t_object *object, t_symbol *attrname,
                                          t_symbol *classname, int32_t count, t_symbol **names,
                                          t_object *owner, int32_t flags) ZOL_NOEXCEPT;

/* The list as one snapshot of type "list": every entry, the current index, and the current
   entry's payload when it fits the owner. A new writer (the caller frees it), or null for an
   empty list. */
ZOL_INTERNAL struct snapshotwriter *snapshotlist_tosnapshot(t_object *list) ZOL_NOEXCEPT;
/* The owner no longer matches its current snapshot: its "snapshotvalid" turns 0. A null list
   does nothing. */
ZOL_INTERNAL void snapshotlist_devalidate_snapshot(t_object *list) ZOL_NOEXCEPT;

/* Removes every entry with its file (a never-saved document's snapshots go with it). */
ZOL_INTERNAL void snapshotlist_deleteall(t_object *list) ZOL_NOEXCEPT;
/* Saves the list into its owner's document d ("autosave" and the list snapshot). */
ZOL_INTERNAL void snapshotlist_appendtodictionary(t_object *list, t_dictionary *d) ZOL_NOEXCEPT;
/* Reports the file of each entry whose file can be located. */
ZOL_INTERNAL void snapshotlist_fileusage(t_object *list, t_binbuf *w) ZOL_NOEXCEPT;
/* Whether the current entry exists with a non-empty dictionary; initial_restore restores it
   then, as "restore" without arguments does, and marks the file snapshots stale. Null: 0. */
ZOL_INTERNAL int32_t snapshotlist_will_restore(t_object *list) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t snapshotlist_initial_restore(t_object *list) ZOL_NOEXCEPT;
/* A snapshot of the owner's present state in *out (the caller's); kept until the owner
   changes. 0, or an error when the owner cannot be snapshotted. */
ZOL_INTERNAL t_zol_err snapshotlist_momentary_snapshot(t_object *list, t_dictionary **out) ZOL_NOEXCEPT;
/* One object atom holding a momentary snapshot (the array allocated when none is passed;
   the dictionary is the caller's); nothing when none can be made. setvalueof applies a
   dictionary in the first atom ("applysnapshot"). */
ZOL_INTERNAL void snapshotlist_getvalueof(t_object *list, int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL void snapshotlist_setvalueof(t_object *list, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
