// SPDX-License-Identifier: GPL-3.0-or-later
/* The file database and the user database: one facade handle each, with their query entries,
   the user database's single-file rows and the menu walk's look-up of a folder's files. Paths
   are stored and compared in the portable form; every path or name from outside reaches SQL
   as a bound value. Main thread. */
#include "browser/database/zoldb_internal.h"

#include <unistd.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "browser/database/database_internal.h"
#include "browser/database/userdb_singletons_internal.h"
#include "kernel/files/search/singlefiles.h"
#include "zol_database.h"
#include "zol_prefs.h"
#include "zol_string.h"

namespace {

// Holds the two database handles and runs the queries made on them. A null handle means closed,
// and the query entries test for it first, so callers get an error, a 0 or no items rather than a
// crash. Single-file rows go through on_singleton, which brings the path to its portable form and
// binds it. The folder look-up builds its SQL piece by piece, with a list of bound values kept in
// step, and hands each row found to a callback.
t_object *file_db = nullptr;
t_object *user_db = nullptr;

// The old handle is closed first because db_open writes the new one over it, and the old database
// could then no longer be reached.
t_zol_err open_into(t_object **db, t_symbol *name, const char *fullpath)
{
    db_close(db);
    return db_open(name, fullpath, db);
}

// The portable form of a full path, or false when it has none.
bool portable(const char *fullpath, char (&out)[ZOL_PATH_MAX])
{
    if (!fullpath || !*fullpath) return false;
    path_nameconform_plugin(fullpath, out);
    return out[0] != '\0';
}

// Adding, finding and removing all convert the path here, so a file always meets the row it was
// stored under. Gives -1 with the user database closed or for a null or empty path; result may be
// null when the statement returns no rows.
t_zol_err on_singleton(const char *sql, const char *fullpath, t_object **result)
{
    char row[ZOL_PATH_MAX];
    if (!user_db || !portable(fullpath, row)) return -1;
    t_atom value;
    atom_setsym(&value, gensym(row));
    return db_query_bound(user_db, result, sql, 1, &value);
}

// Highest byte first, so 0x54455854 becomes "TEXT"; out needs the fifth place for the end zero.
void fourcc_text(t_fourcc type, char (&out)[5])
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((type >> (24 - 8 * i)) & 0xff);
    out[4] = '\0';
}

// The reverse of fourcc_text. Short text is filled with spaces and anything after four characters
// is ignored: "abc" gives 0x61626320, and null gives 0x20202020.
t_fourcc text_fourcc(const char *text)
{
    t_fourcc type = 0;
    for (int i = 0; i < 4; ++i) {
        // Through unsigned char, since a negative char would be widened with one bits and spoil
        // the bytes already in type. At the end zero the pointer stops moving, so the remaining
        // turns all give spaces.
        const auto c = static_cast<unsigned char>(text && *text ? *text++ : ' ');
        type = (type << 8) | c;
    }
    return type;
}

}  // namespace

void zoldb_opendefaults(void) noexcept
{
    int16_t prefs = 0;
    char folder[ZOL_PATH_MAX];
    if (preferences_path("", 1, &prefs) != 0 || !prefs || path_topathname(prefs, "", folder) != 0)
        return;
    try {
        std::string base = folder;
        if (!base.empty() && base.back() != '/') base += '/';
        userdb_open((base + "userdb.db").c_str());
        const std::string files = base + "zoldb.db";
        // Opened only when the file exists, as an indexer has to make it first. The result of
        // opening the user database is not looked at, so the two open independently.
        if (access(files.c_str(), F_OK) == 0) zoldb_open(files.c_str());
    } catch (...) {
        // Out of memory: the databases stay closed and every list is empty.
    }
}

t_zol_err zoldb_open(const char *fullpath) noexcept
{
    return open_into(&file_db, gensym("zoldb"), fullpath);
}

// The table is made here because the single-file statements rely on it; if that fails the handle
// is closed again, so an open user database has its table. UNIQUE is what lets INSERT OR IGNORE
// pass over a path already recorded.
t_zol_err userdb_open(const char *fullpath) noexcept
{
    if (open_into(&user_db, gensym("userdb"), fullpath) != 0) return -1;
    if (db_query(user_db, nullptr, "CREATE TABLE IF NOT EXISTS _singletons (_path TEXT UNIQUE)") !=
        0) {
        db_close(&user_db);
        return -1;
    }
    return 0;
}

void zoldb_closeall(void) noexcept
{
    db_close(&file_db);
    db_close(&user_db);
}

t_object *zoldb_database(void) noexcept
{
    return file_db;
}

t_object *userdb_database(void) noexcept
{
    return user_db;
}

t_zol_err zoldb_query(t_object **result, const char *format, ...) noexcept
{
    if (!file_db) return -1;
    va_list args;
    va_start(args, format);
    const t_zol_err err = db_query_v(file_db, result, format, args);
    va_end(args);
    return err;
}

t_zol_err userdb_query(t_object **result, const char *format, ...) noexcept
{
    if (!user_db) return -1;
    va_list args;
    va_start(args, format);
    const t_zol_err err = db_query_v(user_db, result, format, args);
    va_end(args);
    return err;
}

int32_t zoldb_getstate(void) noexcept
{
    return -1;
}

t_zol_err zoldb_query_direct(t_object **, const char *) noexcept
{
    return -1;
}

t_zol_err zoldb_search(t_object **, const char *) noexcept
{
    return -1;
}

t_zol_err zoldb_search_strformat(t_object **, const char *, ...) noexcept
{
    return -1;
}

void zoldb_tag(const char *) noexcept {}

void zoldb_filter(const char *) noexcept {}

void userdb_singleton_add(const char *fullpath) noexcept
{
    on_singleton("INSERT OR IGNORE INTO _singletons (_path) VALUES (?)", fullpath, nullptr);
}

// A failed query gives 0 too, so a caller can't tell a closed database from a file that isn't
// recorded.
int32_t userdb_singleton_exists(const char *fullpath) noexcept
{
    t_object *result = nullptr;
    if (on_singleton("SELECT _path FROM _singletons WHERE _path = ?", fullpath, &result) != 0)
        return 0;
    const bool found = db_result_numrecords(result) > 0;
    if (result) object_free(result);
    return found ? 1 : 0;
}

void userdb_singleton_remove(const char *fullpath) noexcept
{
    on_singleton("DELETE FROM _singletons WHERE _path = ?", fullpath, nullptr);
}

void userdb_purge(void) noexcept
{
    t_object *result = nullptr;
    if (userdb_query(&result, "SELECT DISTINCT _path FROM _singletons") != 0 || !result) return;
    for (int32_t r = 0; r < db_result_numrecords(result); ++r) {
        const char *row = db_result_string(result, r, 0);
        if (!pathcache_managesfile(row)) continue;  // still needs its row
        t_atom value;
        // The row was stored in its portable form, so it is bound as it is, without another
        // conversion.
        atom_setsym(&value, gensym(row));
        db_query_bound(user_db, nullptr, "DELETE FROM _singletons WHERE _path = ?", 1, &value);
    }
    object_free(result);
}

// The types take precedence: filter is asked only when types is null or count is not positive.
// With the file database closed, or a path that has no name, item is never called.
void folder_dbitems(int16_t path, const t_fourcc *types, int16_t count,
                    folder_dbitems_filter filter,
                    void (*item)(void *context, const char *name, t_fourcc type),
                    void *context) noexcept
{
    if (!file_db || !item) return;
    char full[ZOL_PATH_MAX];
    char folder[ZOL_PATH_MAX];
    if (path_topathname(path, "", full) != 0 || !portable(full, folder)) return;
    try {
        std::string sql =
            "SELECT DISTINCT _filename, _type FROM _things WHERE _status = '' AND _path = ?";
        // Values must stand in the order of the question marks: the folder first, then one for
        // each type. Two types give "IN (?, ?)" and three values in all.
        std::vector<t_atom> values(1);
        atom_setsym(&values[0], gensym(folder));
        if (types && count > 0) {
            sql += " AND _type IN (";
            for (int16_t i = 0; i < count; ++i) {
                char code[5];
                fourcc_text(types[i], code);
                sql += i ? ", ?" : "?";
                values.emplace_back();
                atom_setsym(&values.back(), gensym(code));
            }
            sql += ")";
        } else if (filter) {
            // The condition is the menu code's own SQL, not outside text.
            if (t_object *condition = filter(nullptr, path)) {
                const char *text = string_getptr(reinterpret_cast<t_string *>(condition));
                // The parentheses keep an OR inside the condition from undoing the tests on status
                // and folder before it, since AND binds tighter.
                if (text && *text) sql += std::string(" AND (") + text + ")";
                object_free(condition);
            }
        }
        sql += " ORDER BY _filename";
        t_object *result = nullptr;
        if (db_query_bound(file_db, &result, sql.c_str(), static_cast<long>(values.size()),
                           values.data()) != 0 ||
            !result)
            return;
        for (int32_t r = 0; r < db_result_numrecords(result); ++r) {
            // A row without a name is skipped; one without a type is still passed on, with four
            // spaces as its type.
            if (const char *name = db_result_string(result, r, 0))
                item(context, name, text_fourcc(db_result_string(result, r, 1)));
        }
        object_free(result);
    } catch (...) {
        // Out of memory: the walk goes on with the folder's own files only.
    }
}
