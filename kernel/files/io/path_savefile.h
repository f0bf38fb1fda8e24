// SPDX-License-Identifier: GPL-3.0-or-later
/* Saving a file whole in one step, for writers in every layer. */
#pragma once

#include "platform/internal_api.h"
#include <stddef.h>

#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* The step at which path_savefile failed. */
enum {
    PATH_SAVE_CREATE = 1, /* the temporary file could not be made */
    PATH_SAVE_WRITE = 2,  /* its bytes could not be written, flushed or closed */
    PATH_SAVE_RENAME = 3  /* it could not take the name */
};
/* Saves length bytes as the file name (in folder path, or a full name) in one step: a new
   temporary file beside it ("<name>.zolsave-<process id>-<n>"), written whole, flushed to disk
   when synced is set, then renamed over name. Any failure removes the temporary file and leaves
   name as it was; temporaries of name that a save cut off by a kill left (of a process that no
   longer runs, or of this one and no save in progress) are removed first. Posts nothing:
   the caller reports, told the failed step in *step (may be null). 0, or the error code (-1
   for a missing or too long name). */
ZOL_INTERNAL int16_t path_savefile(const char *name, int16_t path, const char *bytes,
                                   size_t length, int32_t synced, int32_t *step) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
