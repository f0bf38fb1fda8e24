// SPDX-License-Identifier: GPL-3.0-or-later
/* A project as a whole: zipped snapshots with time-stamped names, copies under a new name,
   devices exported from a project, and the commands that reach them with gathering and
   releasing. A failure is reported and answered as one: a copy that could not be made leaves
   nothing half made behind; a snapshot whose archive could not be written keeps the gathered
   copy in the temporary folder (emptied at the next start) and says where. Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_systime.h"

ZOL_EXTERN_C_BEGIN

/* The names a snapshot taken at when suggests (ZOL_PATH_MAX bytes each): the archive's, and
   for a device project the inner device file's (empty for any other project). */
ZOL_INTERNAL void project_snapshotnames(t_project *x, const t_sysdatetime *when,
                                        char *archive, char *inner) ZOL_NOEXCEPT;
/* The local date and time a snapshot is named after: now. Tests put a clock in its place. */
typedef void (*t_project_snapshotclock)(t_sysdatetime *now);
ZOL_INTERNAL extern t_project_snapshotclock project_snapshotclock;
/* Gather (gather 1, snapshot 0), release (0, 0) or a snapshot (1, 1): for a gather or release
   1 when done; for a snapshot 0 when the archive was made or the dialog cancelled, else -1. */
ZOL_INTERNAL int32_t project_consolidate(t_project *x, int32_t gather,
                                         int32_t snapshot) ZOL_NOEXCEPT;
/* The archive name of folder path holding the device file inner, made from the device file
   with the device patcher's current data: 0 when made, else nonzero (posted). */
ZOL_INTERNAL int32_t project_devicesnapshot(t_project *x, const char *inner, int16_t path,
                                            const char *name) ZOL_NOEXCEPT;
/* A copy of the project's folder in folder path (0: the default projects folder) under the new
   name, with its file renamed and rewritten; the project of the copy (the caller frees it), or
   null with nothing copied. */
ZOL_INTERNAL t_project *project_clone(t_project *x, const char *name,
                                      int16_t path) ZOL_NOEXCEPT;
/* 1 when the project has exactly one top-level item whose file is found, else 0. */
ZOL_INTERNAL int32_t project_exportenabled(t_project *x) ZOL_NOEXCEPT;
/* Exports the one top-level patcher as a device file the user names: 0, or -1 when the project
   does not have exactly one top-level item (posted). */
ZOL_INTERNAL int32_t project_exportdevice(t_project *x) ZOL_NOEXCEPT;
/* The patcher of the item's file, loaded, or null. */
ZOL_INTERNAL t_object *project_loadtoplevelpatcher(t_project *x,
                                                   struct projectitem *item) ZOL_NOEXCEPT;
/* The commands and messages above. */
ZOL_INTERNAL void project_declareexportmethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
