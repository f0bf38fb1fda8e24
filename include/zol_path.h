// SPDX-License-Identifier: GPL-3.0-or-later
/* Paths: folders named by 16-bit path identifiers, full names of items in them, and finding a
   file by name along the search path. A folder gets its identifier (negative) the first time it
   is named and keeps it for the life of the process; 0 is the default path. Full names are
   absolute Linux names ("/home/a/x.zolpat"), compared exactly; looking an item up in a folder
   tries its exact name, then a match that ignores the case of ASCII letters. Name buffers hold
   ZOL_PATH_MAX bytes. */
#pragma once

#include "zol_fileformat.h"
#include "zol_object.h"
#include "zol_sysfile.h"

ZOL_EXTERN_C_BEGIN

enum { ZOL_PATH_MAX = 2048 };  /* bytes of a name buffer, its NUL included */

/* Flags of locatefile_search */
#define ZOL_LOCATE_NO_COLLECTIVES 0x1  /* do not look into open collectives */
#define ZOL_LOCATE_COLLECTIVE_ONLY 0x2 /* do not search folders on disk */
#define ZOL_LOCATE_NO_CONTEXT 0x8      /* not the caller's patcher folder nor the default path */

/* The full name of item name in folder path into out; an empty name gives the folder's own
   name. With check nonzero the item must exist, and out then spells it as stored on disk.
   0, or -1 for an unknown path or a missing item. Any thread. */
ZOL_API int16_t path_topotentialname(int16_t path, const char *name, char *out,
                                     int16_t check) ZOL_NOEXCEPT;
/* path_topotentialname with check. */
ZOL_API int16_t path_topathname(int16_t path, const char *name, char *out) ZOL_NOEXCEPT;
/* The folder of an existing full name and the item's name in it: for a file its folder and
   last name component, for a folder the folder itself and the empty name. out_name (may be
   null) holds ZOL_PATH_MAX bytes. 0, or -1 when the name does not exist. Any thread. */
ZOL_API int16_t path_frompathname(const char *fullname, int16_t *out_path,
                                  char *out_name) ZOL_NOEXCEPT;
/* Rewrites name in place to Unicode NFC when it holds bytes beyond ASCII; a name that is not
   UTF-8, or whose normal form would not fit in ZOL_PATH_MAX bytes, stays as it is. */
ZOL_API void path_normalizename(char *name) ZOL_NOEXCEPT;

/* Finds a file by name: a full name is taken as it is; a plain name is looked for in each
   search-path folder in order, with one of the count types (every type for a count of 0), and
   then, when it has no suffix of those types, with each of their suffixes appended. 0 when
   found, with the folder in *out_path, the type in *out_type and the name as stored on disk in
   name; 1 when not found, name unchanged. Main thread. */
ZOL_API int16_t locatefile_search(char *name, int16_t *out_path, t_fourcc *out_type,
                                  const t_fourcc *types, int16_t count,
                                  int32_t flags) ZOL_NOEXCEPT;
/* Normalises name, then locatefile_search without flags. */
ZOL_API int16_t locatefile_extended(char *name, int16_t *out_path, t_fourcc *out_type,
                                    const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;

/* Opening files by name in a folder (a full name starting with "/" is taken as it is). Each
   answers 0 with the record in *out, or the error code with *out null (also the thread's last
   file error). Permission: 1 read, 2 write, 3 read and write, any other read; the file must
   exist. path_createsysfile opens for reading and writing, making the file when missing and
   keeping the contents of an existing one (the caller sets its end). The type is not used. */
ZOL_API int16_t path_opensysfile(const char *name, int16_t path, t_sysfile **out,
                                 int16_t permission) ZOL_NOEXCEPT;
ZOL_API int16_t path_createsysfile(const char *name, int16_t path, t_fourcc type,
                                   t_sysfile **out) ZOL_NOEXCEPT;
/* Deletes the file name: 0 or the error code. */
ZOL_API int16_t path_deletefile(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Puts the just-written file tempname (beside name, in the same folder) in place of name in
   one step, so name is either its old self or the whole new file. Posts "%s: error %d renaming
   file" (or "creating file" when name cannot be made) on failure, leaving tempname. 0 or the
   error code. The type is not used. Main thread. */
ZOL_API int16_t path_replacefile(const char *name, int16_t path, const char *tempname,
                                 t_fourcc type) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
