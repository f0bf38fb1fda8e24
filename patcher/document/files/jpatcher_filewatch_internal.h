// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher following its own file through the shared file watch, and saving to a file. Main
   thread. */
#pragma once

#include "zol_patcher.h"

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The patcher follows file name of folder path: a file of a registered folder (a negative id)
   gets a client of its shared watch, which is started; a client of another file is let go
   first. A file of any other folder is not followed. */
ZOL_INTERNAL void jpatcher_followfile(t_object *patcher, const char *name,
                                      int16_t path) ZOL_NOEXCEPT;
/* The patcher stops following its file. */
ZOL_INTERNAL void jpatcher_releasefile(t_object *patcher) ZOL_NOEXCEPT;
/* Message tables: "pupdate", "filechanged", "classupdate", "updatepathids",
   "releaseresources"; and "savetohandle". */
ZOL_INTERNAL void jpatcher_filewatch_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_saveto_addmethods(t_class *c) ZOL_NOEXCEPT;

/* jpatcher_saveto is exported (zol_patcher.h): a patcher window saves through it. */

ZOL_EXTERN_C_END
