// SPDX-License-Identifier: GPL-3.0-or-later
/* The project file: a project as a dictionary and back, and the ".zolproj" file in the project
   folder that holds it. The file comes from outside: every value is checked for its type and
   range before it reaches the project (a bad one leaves its field as it was), item names that
   would name another folder are refused, and keys this version does not know are kept and
   written back as they were read. A file that does not read is never saved over. Dates are
   stored as local seconds since 1 January 1904 and read back with the same zone offset, so a
   save and load cycle keeps them exactly. Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

enum { ZOL_PROJECT_FILE_MAX = 64 * 1024 * 1024 };  /* bytes; a larger file is refused */

/* A new dictionary of the project (the caller frees it), or null without memory. */
ZOL_INTERNAL t_dictionary *project_serialize(t_project *x) ZOL_NOEXCEPT;
/* The "contents" dictionary: explicit items only (in export mode no top-level ones either);
   the caller frees it. */
ZOL_INTERNAL t_dictionary *project_writecontents(t_project *x, int32_t exportmode) ZOL_NOEXCEPT;
/* The "searchpath" dictionary; an entry kept for a folder that is missing now is written back
   as it was read. The caller frees it. */
ZOL_INTERNAL t_dictionary *project_writesearchpaths(t_project *x) ZOL_NOEXCEPT;
/* Applies the dictionary to the project (d is not taken). */
ZOL_INTERNAL void project_deserialize(t_project *x, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL void project_readcontents(t_project *x, t_dictionary *contents) ZOL_NOEXCEPT;
ZOL_INTERNAL void project_readsearchpaths(t_project *x, t_dictionary *searchpath) ZOL_NOEXCEPT;
/* Reads the project's file again. A missing file changes nothing; one that does not read
   leaves the project as it was, posts why and marks the project so it is not saved over. */
ZOL_INTERNAL void project_load(t_project *x) ZOL_NOEXCEPT;
/* Writes the project's file through a temporary file renamed over it: 0, else -1 (no folder,
   a file that did not read, or a failed write, each posted). */
ZOL_INTERNAL t_zol_err project_save(t_project *x) ZOL_NOEXCEPT;
/* The full name of the project file (ZOL_PATH_MAX bytes): 0, or -1 with out empty when the
   project has no real folder. */
ZOL_INTERNAL t_zol_err project_getfilepath(t_project *x, char *out) ZOL_NOEXCEPT;
/* A new copy (sysmem_freeptr) of the text under key in NFC form, or null when the key is
   absent or holds no text. */
ZOL_INTERNAL char *dictionary_getstring_nfc(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;
/* Opens the item (by its name, shown) at low priority, when the current work is done. */
ZOL_INTERNAL void project_openitemlater(t_project *x, struct projectitem *item) ZOL_NOEXCEPT;
/* Declares "serialize", "deserialize", "load" and "save". */
ZOL_INTERNAL void project_declarefilemethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
