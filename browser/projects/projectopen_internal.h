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
/* Unpacks the archive name of folder path into the projects folder and opens the project it
   holds, unless the application object's "openzolzip" is 0: the project, or null. */
ZOL_INTERNAL t_object *project_openarchive(const char *name, int16_t path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
