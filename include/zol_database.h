// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade: SQL databases, their results and live views, reached through the outside
   classes "sqlite" and "sqlite_result" of the "nobox" namespace by functions looked up once at
   start-up (db_initmethods). Error codes: 0 success, -1 failure. Results belong to the caller,
   who frees them with object_free. Text from outside (names, searches, paths) goes through
   db_query_bound as values for "?" placeholders, never into the statement text. Dates are
   seconds since 1 January 1904, 00:00, in local wall-clock time. Main thread unless a database
   object is used by one thread only. */
#pragma once

#include <stdint.h>

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The longest query text the formatted calls run: 4,095 characters. */
#define DB_QUERY_MAX 4096

/* Fills the method cache; start-up calls it once, after the extensions folders are loaded. */
ZOL_API void db_initmethods(void) ZOL_NOEXCEPT;

/* Opens a database: in memory without a path, else in the file at fullpath. A live object in
   *db is freed first. 0 with the new object in *db, or -1 with *db null. */
ZOL_API t_zol_err db_open(t_symbol *dbname, const char *fullpath, t_object **db) ZOL_NOEXCEPT;
/* Frees the database in *db when it holds one and sets *db null; 0. */
ZOL_API t_zol_err db_close(t_object **db) ZOL_NOEXCEPT;

/* Runs one formatted statement (at most 4,095 characters: a longer one posts "DB: Query
   Overrun!" to the debugger output and runs nothing, -1). A new result goes to *result when
   result is given. A null database: -1, nothing posted. */
ZOL_API t_zol_err db_query(t_object *db, t_object **result, const char *format, ...)
    ZOL_NOEXCEPT ZOL_FORMAT(3, 4);
/* Runs the statement text as it stands, of any length; -1 for a null database. */
ZOL_API t_zol_err db_query_direct(t_object *db, t_object **result, const char *sql) ZOL_NOEXCEPT;
/* db_query with the database's error messages off while it runs; an overlong text, -1. */
ZOL_API t_zol_err db_query_silent(t_object *db, t_object **result, const char *format, ...)
    ZOL_NOEXCEPT ZOL_FORMAT(3, 4);
/* Runs the statement with "?" placeholders given the ac values of av in order (long, float,
   symbol as text; any other atom as null); -1 when their numbers differ. */
ZOL_API t_zol_err db_query_bound(t_object *db, t_object **result, const char *sql, long ac,
                                 const t_atom *av) ZOL_NOEXCEPT;
/* The row id of the last insertion, its low 32 bits, into *id; 0. */
ZOL_API t_zol_err db_query_getlastinsertid(t_object *db, int32_t *id) ZOL_NOEXCEPT;
/* Makes the table with a key column named from it ("things": "thing_id"). A table name that
   is not a plain name (letters, digits, "_", not starting with a digit) is refused, -1. */
ZOL_API t_zol_err db_query_table_new(t_object *db, const char *tablename) ZOL_NOEXCEPT;
/* Adds a column; table and column must be plain names, type and flags words of SQL (letters,
   digits, "_", spaces, parentheses, commas, "'"-free). -1 when refused. */
ZOL_API t_zol_err db_query_table_addcolumn(t_object *db, const char *tablename,
                                           const char *columnname, const char *columntype,
                                           const char *flags) ZOL_NOEXCEPT;

/* Transactions; -1 for a null database. */
ZOL_API t_zol_err db_transaction_start(t_object *db) ZOL_NOEXCEPT;
ZOL_API t_zol_err db_transaction_end(t_object *db) ZOL_NOEXCEPT;
ZOL_API t_zol_err db_transaction_flush(t_object *db) ZOL_NOEXCEPT;

/* Live views: a query run each time its result is asked for. */
ZOL_API t_zol_err db_view_create(t_object *db, const char *sql, t_object **view) ZOL_NOEXCEPT;
ZOL_API t_zol_err db_view_remove(t_object *db, t_object **view) ZOL_NOEXCEPT;
/* The view's current result, which the view keeps (do not free it). */
ZOL_API t_zol_err db_view_getresult(t_object *view, t_object **result) ZOL_NOEXCEPT;
ZOL_API t_zol_err db_view_setquery(t_object *view, const char *sql) ZOL_NOEXCEPT;

/* Results: records by index from 0, fields in the order of the SELECT list. */
ZOL_API char **db_result_nextrecord(t_object *result) ZOL_NOEXCEPT;
ZOL_API void db_result_reset(t_object *result) ZOL_NOEXCEPT;
ZOL_API void db_result_clear(t_object *result) ZOL_NOEXCEPT;
ZOL_API int32_t db_result_numrecords(t_object *result) ZOL_NOEXCEPT;
ZOL_API int32_t db_result_numfields(t_object *result) ZOL_NOEXCEPT;
ZOL_API char *db_result_fieldname(t_object *result, long fieldindex) ZOL_NOEXCEPT;
/* The value's text, or null when it is missing. */
ZOL_API char *db_result_string(t_object *result, long recordindex, long fieldindex) ZOL_NOEXCEPT;
ZOL_API int32_t db_result_long(t_object *result, long recordindex, long fieldindex) ZOL_NOEXCEPT;
ZOL_API float db_result_float(t_object *result, long recordindex, long fieldindex) ZOL_NOEXCEPT;
ZOL_API t_ptr_uint db_result_datetimeinseconds(t_object *result, long recordindex,
                                               long fieldindex) ZOL_NOEXCEPT;

/* Dates as "YYYY-MM-DD hh:mm:ss" (string holds 20 bytes or more); stringtodate answers 1 for a
   text that gives no date from 1970 on. */
ZOL_API void db_util_datetostring(t_ptr_uint date, char *string) ZOL_NOEXCEPT;
ZOL_API int32_t db_util_stringtodate(const char *string, t_ptr_uint *date) ZOL_NOEXCEPT;

/* The portable form of a path, in which the databases store and compare paths (as
   path_nameconform type 10 writes it): a plug-in volume for a path in a plug-in folder, else
   relative to the shared folder, the home folder or the application folder, else absolute, else
   the path itself. out holds 2048 bytes and is emptied first. Any thread. */
ZOL_API void path_nameconform_plugin(const char *path, char *out) ZOL_NOEXCEPT;

/* The file database (the index of the files the runtime can find: tables _things and
   _environment) and the user database (table _singletons): formatted as db_query does; -1
   with nothing stored when the database is not open. */
ZOL_API t_zol_err zoldb_query(t_object **result, const char *format, ...) ZOL_NOEXCEPT
    ZOL_FORMAT(2, 3);
ZOL_API t_zol_err userdb_query(t_object **result, const char *format, ...) ZOL_NOEXCEPT
    ZOL_FORMAT(2, 3);
/* Kept for modules: the indexer's state, direct queries and searches are not served here (-1,
   nothing stored); tags and filters have no effect. */
ZOL_API int32_t zoldb_getstate(void) ZOL_NOEXCEPT;
ZOL_API t_zol_err zoldb_query_direct(t_object **result, const char *sql) ZOL_NOEXCEPT;
ZOL_API t_zol_err zoldb_search(t_object **result, const char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err zoldb_search_strformat(t_object **result, const char *format,
                                         ...) ZOL_NOEXCEPT ZOL_FORMAT(2, 3);
ZOL_API void zoldb_tag(const char *tag) ZOL_NOEXCEPT;
ZOL_API void zoldb_filter(const char *filter) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
