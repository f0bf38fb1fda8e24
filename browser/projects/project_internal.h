// SPDX-License-Identifier: GPL-3.0-or-later
/* The project object in its least form: a name and the folder that holds the project's files,
   made with object_new ("nobox", "project", name symbol, folder path id). Its default folder,
   where a copy goes, is the folder around its own; "clone" (new name, folder path id) copies
   the project's folder there under the new name and answers a new project for the copy, which
   the caller frees. For a device unfrozen into it, "getprojectpath" answers its folder,
   "devpathtype" is kept as given, and "filewantsglobal" (file name) answers 1 for a name
   "setfilewantsglobal" was given. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class; later calls do nothing. */
ZOL_INTERNAL void project_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
