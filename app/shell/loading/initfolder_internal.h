// SPDX-License-Identifier: GPL-3.0-or-later
/* The "init" and "extensions" folders run at start-up: message files are evaluated (their
   lines are messages to named receivers, "//" standing for the application receiver), patcher
   documents opened and modules loaded, so their classes exist before any patcher needs them.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Runs the folder path and, depth first in listing order, its subfolders except those named
   exactly "disabled". */
ZOL_INTERNAL void initfolder_run(int16_t path) ZOL_NOEXCEPT;
/* Runs the folder name of every package, without going into subfolders; none in safe mode. */
ZOL_INTERNAL void initfolder_runpackages(const char *name) ZOL_NOEXCEPT;
/* The application's folder name, in the order of path_sysnameinpath: in the support folder,
   the application folder, the support folder's "support", the search list; 0 when none. */
ZOL_INTERNAL int16_t initfolder_find(const char *name) ZOL_NOEXCEPT;
/* Runs the application's folder name when it has one. */
ZOL_INTERNAL void initfolder_runapplication(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
