// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list, kept in the patcher's table under "jpatcher_snaphotlist" and
   freed with the patcher. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The snapshot list of patcher; made and stored there (jpatcher_makesnapshotlist) when absent
   and create is set; else null. */
ZOL_INTERNAL t_object *snapshotlist_get(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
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

ZOL_EXTERN_C_END
