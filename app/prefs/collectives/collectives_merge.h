// SPDX-License-Identifier: GPL-3.0-or-later
/* Merging a collective's entries into folders on disk, as the rest of the program sees it:
   the conflicts between entries and their copies on disk, the action each entry gets, and
   unfreezing a device. The collective is the "xpcoll" object; its messages "initmerge",
   "merge", "numconflicts", "numunresolvedconflicts", "nummergeaction",
   "nummergeactionusedisk" and "nummergeactionusecollective" are registered with its class.
   Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* An entry against its copy on disk, as the last "initmerge" found it. */
typedef struct xpcconflict {
    t_symbol *name;     /* the entry's file name */
    t_fourcc type;
    uint64_t date;      /* the entry's, seconds since 1904 */
    uint64_t size;
    int16_t disk_path;  /* 0 when no copy was found */
    uint64_t disk_date; /* 0 when none or unreadable */
    uint64_t disk_size;
    int32_t action;     /* 0 unchosen, 1 nothing, 2 write the entry, 3 keep the disk file */
    int16_t volume;     /* the collective's */
} t_xpcconflict;

/* The conflict counts, recounted when an action or the disk data changed. -1 for anything
   that is not a collective. */
ZOL_INTERNAL int32_t xpcoll_conflictcount(t_object *collective) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t xpcoll_unresolvedcount(t_object *collective) ZOL_NOEXCEPT;
/* The index-th conflict (from 0) in entry order: 0 with *out filled, else -1. */
ZOL_INTERNAL int32_t xpcoll_nthconflict(t_object *collective, int32_t index,
                                        t_xpcconflict *out) ZOL_NOEXCEPT;
/* The merge action of the entry named (letter case ignored): set (0 to 3, marking the counts
   out of date), get (-1 when there is no such entry) and whether it is a conflict. */
ZOL_INTERNAL t_zol_err xpcentry_setmergeaction(t_object *collective, t_symbol *name,
                                               int32_t action) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t xpcentry_getmergeaction(t_object *collective, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t xpcentry_isconflict(t_object *collective, t_symbol *name) ZOL_NOEXCEPT;

/* Unfreezes the device patcher whose frozen collective this is into project's folder: settles
   the merge actions, refuses while conflicts are unresolved (-1, nothing written), else
   unzips the zipped folders into the project folder, lets the device drop the collective,
   writes the entries there and answers 0. */
ZOL_INTERNAL int32_t xpcoll_unfreezedevice(t_object *collective, t_object *device,
                                           t_object *project) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
