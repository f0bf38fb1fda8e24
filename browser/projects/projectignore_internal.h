// SPDX-License-Identifier: GPL-3.0-or-later
/* The folders every walk over a project folder leaves out, and the names of the category
   folders. A folder is ignored for its name (dot names, "CVS", "_DeletedItems",
   "node_modules", names beginning with "discarded" or "duplicates") or for holding a
   ".zolignore" file; it is excluded when ignored, when it is a package (a "package.json" with
   both "name" and "version") or when it holds another search-path folder of the project. Main
   thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

/* True for the folder names a project walk never enters, by name alone. */
ZOL_INTERNAL int32_t project_isignoredname(const char *name) ZOL_NOEXCEPT;
/* True when the subfolder name of parent is ignored by name, cannot be resolved, or holds a
   ".zolignore" file. */
ZOL_INTERNAL int32_t project_isignoredfolder(int16_t parent, const char *name) ZOL_NOEXCEPT;
/* project_isignoredfolder, or with package a package folder, or with a project (may be null)
   a folder that is or holds the folder of one of its search-path slots other than the
   project folder's own. */
ZOL_INTERNAL int32_t project_isexcludedfolder(t_project *x, int16_t parent, const char *name,
                                              int32_t package) ZOL_NOEXCEPT;
/* True when name, with A-Z in lower case, is the name of a category. */
ZOL_INTERNAL int32_t project_iscategoryname(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
