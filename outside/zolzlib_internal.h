// SPDX-License-Identifier: GPL-3.0-or-later
/* The zip archive class "zolzlib" of the "nobox" namespace. Its messages are callable from
   code only: "getfilelist" (archive full name) gives a new atom array of string objects, one
   per entry name; "getfiledata" (archive, entry, char **data, t_ptr_size *length) answers
   null (0) with a new sysmem block the caller frees; "unzip" (archive, destination folder)
   answers null when every entry was written; "zipext" (folder, archive without extension,
   extension) answers null when the archive was written. Main thread. */
#pragma once

#include "platform/internal_api.h"

ZOL_INTERNAL void zolzlib_initclass(void) noexcept;
