// SPDX-License-Identifier: GPL-3.0-or-later
/* Gathering a project's files into its category folders, and releasing them to the copies
   found outside the project. Both first close the project's open documents (a refused close
   stops the operation before any file moves) and put everything in the project folder aside
   in "_ConsolidateTemp"; what no item claims afterwards goes to "_DeletedItems" under a name
   of its own, never replacing what is there. Every move and copy is checked; one that fails
   stops the operation, puts back what was moved, removes what was copied, and is reported.
   The closed documents open again afterwards, organising and the watchers come back, and open
   patchers hear "updatepathids". Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

/* Gather (1) or release (0) x: 1 when it was done, 0 when it was not (no valid name, no
   folder, a refused close, a failed move or copy, all reported but the first two). Files from
   outside the project folder are copied in only when the user agrees, asked once per gather
   with the first such file named; otherwise those items keep their outside files. */
ZOL_INTERNAL int32_t project_gather(t_project *x, int32_t gather) ZOL_NOEXCEPT;

/* Asks whether project may copy files from outside its folder into it (file: the first): 1
   yes. A dialog; tests put an answer in its place. */
typedef int32_t (*t_project_gatherconfirm)(const char *project, const char *file);
ZOL_INTERNAL extern t_project_gatherconfirm project_gatherconfirm;

ZOL_EXTERN_C_END
