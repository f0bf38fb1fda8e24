// SPDX-License-Identifier: GPL-3.0-or-later
/* Temporary files for saving: what writers use to replace a file in one step. */
#pragma once

#include "platform/internal_api.h"
#include <stddef.h>

#include "kernel/files/io/path_savefile.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* Creates a new, empty file beside name (in folder path, or a full name) to write a new version
   of name into: name followed by a number from a process-wide counter (the first is 1), the
   next number while a file of that name exists already, so no file is ever overwritten. The
   temporary name, in the same form as name, goes to tempname (ZOL_PATH_MAX bytes). 0, or the
   error code (also the thread's last file error). */
ZOL_INTERNAL int16_t path_createtempsysfile(const char *name, int16_t path, char *tempname,
                                            t_sysfile **out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
