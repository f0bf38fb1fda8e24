// SPDX-License-Identifier: GPL-3.0-or-later
/* The two databases the runtime's readers query: the file database (the index of files, filled
   by an indexer outside the runtime) and the user database (the single files the path cache
   took in one by one). Each is one facade handle for the process, closed until opened. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* Opens the database in the file at fullpath (in memory for null), closing the one open
   before. The user database gets its table of single files when it lacks one. 0, or -1 with the
   database closed. */
ZOL_INTERNAL t_zol_err zoldb_open(const char *fullpath) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err userdb_open(const char *fullpath) ZOL_NOEXCEPT;
/* At start-up: the user database "userdb.db" in the preferences folder (made when missing)
   and the file database "zoldb.db" beside it when an indexer has made one. A file that is no
   database is reported and left as it is; the database stays closed. */
ZOL_INTERNAL void zoldb_opendefaults(void) ZOL_NOEXCEPT;
/* Closes both. */
ZOL_INTERNAL void zoldb_closeall(void) ZOL_NOEXCEPT;
/* The open databases, or null. */
ZOL_INTERNAL t_object *zoldb_database(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *userdb_database(void) ZOL_NOEXCEPT;

/* The function a folder walk passes to be asked for a folder's filter: called with null and
   the folder's path id, it gives a "string" object holding an SQL condition, which the caller
   frees, or null for none. */
typedef t_object *(*folder_dbitems_filter)(void *unused, int16_t path);
/* Calls item(context, file name, type) for each live file the file database knows in folder
   path: of the count types given, else passing filter's condition when there is one, in
   file-name order. */
ZOL_INTERNAL void folder_dbitems(int16_t path, const t_fourcc *types, int16_t count,
                                 folder_dbitems_filter filter,
                                 void (*item)(void *context, const char *name, t_fourcc type),
                                 void *context) ZOL_NOEXCEPT;

/* "userdb.purge": forgets the single files whose folders the path cache now manages. */
ZOL_INTERNAL void userdb_purge(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
