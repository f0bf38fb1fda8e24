// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening a project file, and a zipped project archive unpacked into the user's projects
   folder through the outside class "zolzlib". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new project for the project file name (up to its ".zolproj") of folder path, or null when
   the folder's name does not match the project's (two errors are posted). */
ZOL_INTERNAL t_object *project_open(const char *name, int16_t path) ZOL_NOEXCEPT;
/* project_open with the constructor's flags (ZOL_PROJECT_NOAUTOOPEN). */
ZOL_INTERNAL t_object *project_openwithflags(const char *name, int16_t path,
                                             int32_t flags) ZOL_NOEXCEPT;
/* Unpacks the archive name of folder path into the projects folder and opens the project it
   holds, unless the application object's "openzolzip" is 0: the project, or null. Its
   top-level patchers open only when project_archiveconfirm answers 1. An archive that would
   unpack over a folder that is already there is refused and nothing is written. */
ZOL_INTERNAL t_object *project_openarchive(const char *name, int16_t path) ZOL_NOEXCEPT;

/* Asks the user whether the patchers of the project file name, just unpacked from an archive,
   may open: 1 yes. A dialog; tests put an answer in its place. */
typedef int32_t (*t_project_archiveconfirm)(const char *name);
ZOL_INTERNAL extern t_project_archiveconfirm project_archiveconfirm;

ZOL_EXTERN_C_END
