// SPDX-License-Identifier: GPL-3.0-or-later
/* Which project the code running on this thread belongs to, and the file lookup through it.
   The current project is the one made current on this thread (project_setcontext), else the
   innermost event context of the thread that names a project, or names an object whose top
   patcher carries one in its "project" attribute or obex. A clock's event runs on behalf of
   the clock's owner. A project looks a name up among its items, then along its own search
   path, then along the global search path, then in the folder of the document being loaded.
   Any thread that looks a file up. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

struct projectitem;

/* The project of the code running on this thread, or null. */
ZOL_INTERNAL t_object *project_fromcontext(void) ZOL_NOEXCEPT;
/* Makes project (may be null) current on this thread; returns the one it replaces. */
ZOL_INTERNAL t_object *project_setcontext(t_object *project) ZOL_NOEXCEPT;
/* The path layer's call: project_locatefile_withlocal with no local preference. 0 when found
   (*path and *type set, name may be rewritten to the found file's name), -1 when not (name as
   given), and for an object that is no project. */
ZOL_INTERNAL int16_t project_locatefile(t_object *project, char *name, int16_t *path,
                                        uint32_t *type, const uint32_t *types, int16_t count,
                                        int32_t flags, int32_t reserved) ZOL_NOEXCEPT;
/* The lookup with a local preference: *local 0 asks for the global copy first, nonzero for the
   project's own; null for none. On success *local (when given) tells where it was found: 1 in
   the project, 0 on the global search path. */
ZOL_INTERNAL int16_t project_locatefile_withlocal(t_project *x, char *name, int16_t *path,
                                                  t_fourcc *type, const t_fourcc *types,
                                                  int16_t count, int32_t *local,
                                                  int32_t flags) ZOL_NOEXCEPT;
/* The item of that name (exact, then ignoring case) and where it resolves: 0 with *path and
   *item, -1 when no item has the name, else the global search's answer for an item that uses
   the global copy. name (ZOL_PATH_MAX bytes) receives the item's stored name. */
ZOL_INTERNAL int16_t project_locateitem(t_project *x, char *name, int16_t *path,
                                        const t_fourcc *types, int16_t count,
                                        struct projectitem **item, int32_t global) ZOL_NOEXCEPT;
/* Finds name through the project's search path (its cache, then beside a device project's
   device file): 0 with *path (name rewritten to the name on disk), else -1. */
ZOL_INTERNAL int16_t project_locateinsearchpaths(t_project *x, char *name, int16_t *path,
                                                 int32_t collective) ZOL_NOEXCEPT;
/* project_locateinsearchpaths without the collective step. */
ZOL_INTERNAL int16_t project_searchpathlookup(t_project *x, char *name,
                                              int16_t *path) ZOL_NOEXCEPT;
/* Finds name through the search path under its suffix variants: ".pat" as ".zolpat" then
   ".pat", ".help" as ".zolhelp" then ".help", another suffix as it is, no suffix with each
   suffix of the types in order. 0 with *path and name rewritten, else -1. */
ZOL_INTERNAL int16_t project_locatewithsuffixes(t_project *x, char *name, int16_t *path,
                                                const t_fourcc *types,
                                                int16_t count) ZOL_NOEXCEPT;
/* Finds name in the folder of the document being loaded (the default path), unless that
   folder lies in a default projects folder, or it or its parent holds a project file. */
ZOL_INTERNAL int16_t project_locateindefaultfolder(char *name, int16_t *path, t_fourcc *type,
                                                   const t_fourcc *types,
                                                   int16_t count) ZOL_NOEXCEPT;
/* True when the folder itself holds a project file. */
ZOL_INTERNAL int32_t path_holdsprojectfile(int16_t path) ZOL_NOEXCEPT;
/* True when the project has a folder (neither 0 nor the unplaced device folder). */
ZOL_INTERNAL int32_t project_has_path(t_project *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
