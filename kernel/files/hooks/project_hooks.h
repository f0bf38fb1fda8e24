// SPDX-License-Identifier: GPL-3.0-or-later
/* What the lower layers reach up to the browser's projects for: the project of this thread and
   its own search path, the user's project folders, and opening a project and its patchers for
   crash recovery. The kernel, the shell and the patcher document never include the browser;
   they call through this table. Every entry starts as the plain thing (no project, no folders,
   nothing found or opened), is set once by the browser when the library loads, before start-up
   runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct project_hooks {
    /* The project of this thread, its own search path, and the user's project folders (0 for
       none). */
    t_object *(*project_fromcontext)(void);
    int16_t (*project_locatefile)(t_object *project, char *name, int16_t *path, uint32_t *type,
                                  const uint32_t *types, int16_t count, int32_t flags,
                                  int32_t reserved);
    void (*projects_userfolders)(int16_t *projects, int16_t *devices);
    /* What crash recovery asks of projects: the project file name of folder path opened (null
       when it cannot be), and that project's patcher item of file name, loaded when not yet
       (null when it has none). Main thread. */
    t_object *(*project_open)(const char *name, int16_t path);
    t_object *(*project_openpatcherbyname)(t_object *project, const char *name);
    /* Opens the zipped project file name of folder path (a download): the project, or null
       when it cannot be opened. Main thread. */
    t_object *(*project_openarchive)(const char *name, int16_t path);
} t_project_hooks;

ZOL_INTERNAL extern t_project_hooks project_hooks;
