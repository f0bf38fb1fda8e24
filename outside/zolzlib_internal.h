// SPDX-License-Identifier: GPL-3.0-or-later
/* The zip archive class "zolzlib" of the "nobox" namespace. Its messages are callable from
   code only: "getfilelist" (archive full name) gives a new atom array of string objects, one
   per entry name; "getfiledata" (archive, entry, char **data, t_ptr_size *length) answers
   null (0) with a new sysmem block the caller frees; "unzip" (archive, destination folder)
   answers null when every entry was written; "zipext" (folder, archive without extension,
   extension) answers null when the archive was written; "unzolzip" (archive, destination
   folder, char name[2048], int16_t *path) unpacks like "unzip" and answers the archive's
   project file name and its folder (empty name and 0 when it holds none); it writes nothing
   when a top-level name of the archive already exists in the destination; "zolzip" (folder,
   archive) writes the folder's tree under the folder's own name into the archive and "zip"
   (file, archive) the one file under its name, each answering null when the archive was
   written (all names full names). Main thread. */
#pragma once

#include "platform/internal_api.h"

ZOL_INTERNAL void zolzlib_initclass(void) noexcept;
