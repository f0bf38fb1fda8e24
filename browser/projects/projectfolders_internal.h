// SPDX-License-Identifier: GPL-3.0-or-later
/* Where projects live. Each project has a folder named after it; new projects go by default
   into "Projects" and device projects into "Zol for Stage Devices", both in the user's runtime
   folder unless the preferences name another place. The two default folders are remembered
   for the process (a path id and its absolute name per kind), made on first use, and deleted
   at quit when they hold nothing. The search of a project folder tree skips the folders a
   project ignores ("CVS", "_DeletedItems", "node_modules", names beginning with "discarded" or
   "duplicates", and any folder holding a ".zolignore" file). Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The path ids of the projects folder and the devices folder (either may be null): the
   remembered default folder, else the one of that name in the user's runtime folder when it
   exists, else 0. Nothing is made. */
ZOL_INTERNAL void projects_userfolders(int16_t *projects, int16_t *devices) ZOL_NOEXCEPT;
/* The project's folder, or 0 (a project in the default folder itself has none). */
ZOL_INTERNAL int16_t project_getprojectfolder(t_project *x) ZOL_NOEXCEPT;
/* The name of the project's folder in its base folder (ZOL_PATH_MAX bytes): empty for a device
   project whose development folder is its folder; else its name, for a device with ".azod"
   taken off and " Project" put on. */
ZOL_INTERNAL void project_getfoldername(t_project *x, char *out) ZOL_NOEXCEPT;
/* The default folder of the project's kind (x may be null: projects), made when missing; 0
   when none can be had. */
ZOL_INTERNAL int16_t project_getdefaultpath(t_project *x) ZOL_NOEXCEPT;
/* Finds or makes the default folder of the kind in base, remembers it and answers it. */
ZOL_INTERNAL int16_t project_ensuredefaultfolder(int16_t base, int32_t device) ZOL_NOEXCEPT;
/* The absolute name of the default folder of the kind into out (ZOL_PATH_MAX bytes); nothing
   written when there is none. */
ZOL_INTERNAL void project_getdefaultfolder(char *out, int32_t device) ZOL_NOEXCEPT;
/* The preferences' choice of place for the kind's default folder. name (ZOL_PATH_MAX bytes)
   becomes the default folder's name, or empty when neither it nor its parent exists. */
ZOL_INTERNAL void project_setdefaultfolder(char *name, int32_t device) ZOL_NOEXCEPT;
/* Deletes the kind's remembered default folder when it holds nothing at all. */
ZOL_INTERNAL void project_deletedefaultfolderifempty(int32_t device) ZOL_NOEXCEPT;
/* Finds name in folder or, depth first in listing order, in its subfolders that are not
   ignored: 0 with *out and name cut to its last component, else -1. */
ZOL_INTERNAL int32_t project_findinfoldertree(char *name, int16_t folder,
                                              int16_t *out) ZOL_NOEXCEPT;
/* True when name names one file or folder inside a folder: not empty, "." or "..", and
   holding no separator, so it cannot reach another folder. */
ZOL_INTERNAL int32_t project_isplainname(const char *name) ZOL_NOEXCEPT;
/* Forgets the remembered default folders (quit, and tests that change the preference). */
ZOL_INTERNAL void project_forgetdefaultfolders(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
