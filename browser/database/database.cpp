// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade. The outside SQL classes give all their instances the same functions, so
   each is looked up once, on throw-away objects at start-up, and every later call goes straight
   through the cached pointer with the object first. A missing class leaves the kernel's no-op
   in each entry: databases then fail to open and everything else answers nothing. Main thread
   for the cache; calls run on the caller's thread. */
#include "browser/database/database_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_attr.h"
#include "zol_database.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// The order matters: db_initmethods fills the cache in three ranges, execstring to execbound from
// a database, getresult from a view, nextrecord to valuebyindex from a result. A new entry belongs
// inside the range of the object that answers it, and at the same place in entry_names.
enum Entry {
    execstring, getlastinsertid, starttransaction, endtransaction, flush, createview,
    removeview, execbound, getresult, nextrecord, reset, clear, numrecords, numfields,
    fieldnamebyindex, valuebyindex, entry_count
};

const char *const entry_names[entry_count] = {
    "execstring", "getlastinsertid", "starttransaction", "endtransaction", "flush",
    "createview", "removeview", "execbound", "getresult", "nextrecord", "reset", "clear",
    "numrecords", "numfields", "fieldnamebyindex", "valuebyindex",
};

// Indexed by Entry. The slots are null until db_initmethods runs and after db_forgetmethods, so
// the wrappers below may only be called between the two.
method cached[entry_count] = {};
bool filled = false;

// Seconds from 1904-01-01 to 1970-01-01: 66 years with 17 leap days are 24107 days, times 86400.
constexpr t_ptr_uint unix_from_1904 = 2082844800u;

t_symbol *nobox()
{
    return gensym("nobox");
}

// Both ends of the range are included. A method that is not found gets nullfn, so call never has
// to test the pointer.
void look_up(t_object *on, Entry first, Entry last)
{
    for (int e = first; e <= last; ++e) {
        method found = zgetfn(on, gensym(entry_names[e]));
        cached[e] = found ? found : reinterpret_cast<method>(nullfn);
    }
}

// The function type is built from the argument types exactly as passed, with no prototype to
// convert them. Call sites therefore cast integers to t_atom_long and must name the right return
// type themselves.
template <typename R, typename... A> R call(Entry e, A... args)
{
    return as_function<R (*)(A...)>(cached[e])(args...);
}

bool live(t_object *x)
{
    return x && liveobject_check(x);
}

t_zol_err run(t_object *db, t_object **result, const char *sql)
{
    return static_cast<t_zol_err>(call<t_atom_long>(execstring, db, sql, result));
}

// Formats into buf; false when the whole text would not fit.
bool format_into(char (&buf)[DB_QUERY_MAX], const char *format, va_list args)
{
    // vsnprintf returns the length without the terminator, so a result equal to DB_QUERY_MAX
    // already means one lost character; a negative result is a formatting error.
    const int need = std::vsnprintf(buf, sizeof buf, format, args);
    return need >= 0 && need < DB_QUERY_MAX;
}

// A name SQL cannot take as a value: letters, digits and "_", not starting with a digit.
bool plain_name(const char *name)
{
    // The cast keeps bytes above 127 from reaching isdigit as negative values, for which it is
    // undefined.
    if (!name || !*name || std::isdigit(static_cast<unsigned char>(*name))) return false;
    for (const char *c = name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    }
    return true;
}

// A column type or its flags: words, numbers, parentheses and commas, nothing that quotes or
// ends a statement.
bool plain_words(const char *text)
{
    if (!text || !*text) return false;
    for (const char *c = text; *c; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        // For example "VARCHAR(32)" passes, while "TEXT; x" stops at the semicolon and "DEFAULT
        // 'a'" at the quote.
        if (!std::isalnum(u) && !std::strchr("_ (),", *c)) return false;
    }
    return true;
}

}  // namespace

void db_initmethods(void) noexcept
{
    if (filled) return;
    t_atom argv[2];
    atom_setsym(argv, gensym("@db"));
    atom_setsym(argv + 1, gensym("template"));
    auto *database = static_cast<t_object *>(object_new_typed(nobox(), gensym("sqlite"), 2, argv));
    // Must come first: the createview and removeview calls below already go through the cache that
    // this line fills.
    look_up(database, execstring, execbound);
    t_object *view = call<t_object *>(createview, database, gensym(""));
    look_up(view, getresult, getresult);
    auto *result = static_cast<t_object *>(object_new_typed(nobox(), gensym("sqlite_result"), 0, nullptr));
    look_up(result, nextrecord, valuebyindex);
    // The view is handed back to its database while that database still exists; only then are the
    // result and the database freed.
    call<void>(removeview, database, view);
    if (live(result)) object_free(result);
    if (live(database)) object_free(database);
    filled = true;
}

// Resets the slots to null, not to nullfn, and clears the flag so that the next db_initmethods
// does the whole lookup again.
void db_forgetmethods(void) noexcept
{
    for (method &m : cached) m = nullptr;
    filled = false;
}

method db_cachedmethod(t_symbol *name) noexcept
{
    if (!filled || !name) return nullptr;
    for (int e = 0; e < entry_count; ++e) {
        // Symbols are unique per text, so comparing pointers compares names. For a method that was
        // not found the answer is nullfn, not null.
        if (gensym(entry_names[e]) == name) return cached[e];
    }
    return nullptr;
}

// The handle is both input and output: *db must be null or an earlier database on entry, since
// that one is freed first. After any failure *db is null.
t_zol_err db_open(t_symbol *dbname, const char *fullpath, t_object **db) noexcept
{
    if (!db) return -1;
    if (live(*db)) object_free(*db);
    *db = nullptr;
    t_atom argv[6];
    int32_t argc = 0;
    char native[ZOL_PATH_MAX];
    if (fullpath) {
        if (path_nameconform(fullpath, native, 0, 1) != 0) return -1;
        atom_setsym(argv, gensym("@rambased"));
        atom_setlong(argv + 1, 0);
        atom_setsym(argv + 2, gensym("@filename"));
        atom_setsym(argv + 3, gensym(native));
        argc = 4;
    }
    // The name pair goes after whatever is there: slots 4 and 5 with a path (6 atoms in all),
    // slots 0 and 1 without one (2 atoms).
    atom_setsym(argv + argc, gensym("@db"));
    atom_setsym(argv + argc + 1, dbname ? dbname : gensym(""));
    argc += 2;
    *db = static_cast<t_object *>(object_new_typed(nobox(), gensym("sqlite"), argc, argv));
    return *db ? 0 : -1;
}

// Clears the caller's pointer, so closing twice through the same variable does nothing the second
// time. Other copies of the pointer are not cleared.
t_zol_err db_close(t_object **db) noexcept
{
    if (!db) return 0;
    if (live(*db)) object_free(*db);
    *db = nullptr;
    return 0;
}

t_zol_err db_query_v(t_object *db, t_object **result, const char *format, va_list args) noexcept
{
    if (!db || !format) return -1;
    char buf[DB_QUERY_MAX];
    // Text that does not fit is refused whole and nothing is executed. Longer statements can go
    // through db_query_direct, which has no buffer.
    if (!format_into(buf, format, args)) {
        cpost("DB: Query Overrun!\n");
        return -1;
    }
    return run(db, result, buf);
}

t_zol_err db_query(t_object *db, t_object **result, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    const t_zol_err err = db_query_v(db, result, format, args);
    va_end(args);
    return err;
}

// The text is not a format: a "%" in it, as in a LIKE pattern, reaches the database unchanged.
t_zol_err db_query_direct(t_object *db, t_object **result, const char *sql) noexcept
{
    if (!db || !sql) return -1;
    return run(db, result, sql);
}

t_zol_err db_query_silent(t_object *db, t_object **result, const char *format, ...) noexcept
{
    if (!db || !format) return -1;
    char buf[DB_QUERY_MAX];
    va_list args;
    va_start(args, format);
    const bool fits = format_into(buf, format, args);
    va_end(args);
    if (!fits) return -1;  // a cut statement would run something else
    // The old setting is kept and put back after the query, so a database whose log was already
    // off stays off.
    const t_atom_long log = object_attr_getlong(db, gensym("log"));
    object_attr_setlong(db, gensym("log"), 0);
    const t_zol_err err = run(db, result, buf);
    object_attr_setlong(db, gensym("log"), log);
    return err;
}

t_zol_err db_query_bound(t_object *db, t_object **result, const char *sql, long ac,
                         const t_atom *av) noexcept
{
    if (!db || !sql || ac < 0) return -1;
    // The count is widened to t_atom_long because the cached function is called with exactly the
    // types given here.
    return static_cast<t_zol_err>(
        call<t_atom_long>(execbound, db, sql, static_cast<t_atom_long>(ac), av, result));
}

t_zol_err db_query_getlastinsertid(t_object *db, int32_t *id) noexcept
{
    if (!db || !id) return -1;
    // The returned row id is what ends up in *id, cut to its low 32 bits: 4294967301 would give 5.
    const auto rowid = call<t_atom_long>(getlastinsertid, db, static_cast<void *>(id));
    *id = static_cast<int32_t>(static_cast<uint32_t>(rowid));
    return 0;
}

t_zol_err db_query_table_new(t_object *db, const char *tablename) noexcept
{
    if (!plain_name(tablename)) return -1;
    std::string stem(tablename, std::min<size_t>(std::strlen(tablename), 255));
    // The key column is named after the table less one final "s": "files" gets "file_id",
    // "classes" gets "classe_id", and "media" gets "media_id".
    if (!stem.empty() && stem.back() == 's') stem.pop_back();
    return db_query(db, nullptr, "CREATE TABLE IF NOT EXISTS %s ( %s_id INTEGER PRIMARY KEY NOT NULL )",
                    tablename, stem.c_str());
}

// Uses the silent query because SQLite reports an error when the column exists already; the caller
// still gets that error as the return value. Null flags mean none, but an empty flags string is
// refused.
t_zol_err db_query_table_addcolumn(t_object *db, const char *tablename, const char *columnname,
                                   const char *columntype, const char *flags) noexcept
{
    if (!plain_name(tablename) || !plain_name(columnname) || !plain_words(columntype) ||
        (flags && !plain_words(flags)))
        return -1;
    if (!flags)
        return db_query_silent(db, nullptr, "ALTER TABLE %s ADD COLUMN %s %s", tablename,
                               columnname, columntype);
    return db_query_silent(db, nullptr, "ALTER TABLE %s ADD COLUMN %s %s %s", tablename,
                           columnname, columntype, flags);
}

t_zol_err db_transaction_start(t_object *db) noexcept
{
    return db ? static_cast<t_zol_err>(call<t_atom_long>(starttransaction, db)) : -1;
}

t_zol_err db_transaction_end(t_object *db) noexcept
{
    return db ? static_cast<t_zol_err>(call<t_atom_long>(endtransaction, db)) : -1;
}

t_zol_err db_transaction_flush(t_object *db) noexcept
{
    return db ? static_cast<t_zol_err>(call<t_atom_long>(flush, db)) : -1;
}

// Overwrites *view without removing a view it may hold, so pass an earlier one to db_view_remove
// first. Null or empty SQL makes a view with a null query symbol.
t_zol_err db_view_create(t_object *db, const char *sql, t_object **view) noexcept
{
    if (!view) return -1;
    *view = nullptr;
    if (!db) return -1;
    t_symbol *query = sql && *sql ? gensym(sql) : nullptr;
    *view = call<t_object *>(createview, db, query);
    return *view ? 0 : -1;
}

t_zol_err db_view_remove(t_object *db, t_object **view) noexcept
{
    if (!view) return 0;
    // Removal goes through the database, so with a null db the pointer is only cleared and the
    // view itself is left alone.
    if (db && *view) call<void>(removeview, db, *view);
    *view = nullptr;
    return 0;
}

// Returns 0 even when the view hands back no result, so callers must test *result as well.
t_zol_err db_view_getresult(t_object *view, t_object **result) noexcept
{
    if (!result || !view) return -1;
    *result = call<t_object *>(getresult, view, gensym("getresult"));
    return 0;
}

t_zol_err db_view_setquery(t_object *view, const char *sql) noexcept
{
    if (!view) return -1;
    t_atom a;
    atom_setsym(&a, gensym(sql ? sql : ""));
    return object_attr_setvalueof(view, gensym("query"), 1, &a);
}

// A null result gives null, so a loop over the records of a failed query simply does not run.
char **db_result_nextrecord(t_object *result) noexcept
{
    return result ? call<char **>(nextrecord, result) : nullptr;
}

void db_result_reset(t_object *result) noexcept
{
    if (result) call<void>(reset, result);
}

void db_result_clear(t_object *result) noexcept
{
    if (result) call<void>(clear, result);
}

int32_t db_result_numrecords(t_object *result) noexcept
{
    return result ? static_cast<int32_t>(call<t_atom_long>(numrecords, result)) : 0;
}

int32_t db_result_numfields(t_object *result) noexcept
{
    return result ? static_cast<int32_t>(call<t_atom_long>(numfields, result)) : 0;
}

char *db_result_fieldname(t_object *result, long fieldindex) noexcept
{
    if (!result) return nullptr;
    return call<char *>(fieldnamebyindex, result, static_cast<t_atom_long>(fieldindex));
}

char *db_result_string(t_object *result, long recordindex, long fieldindex) noexcept
{
    if (!result) return nullptr;
    return call<char *>(valuebyindex, result, static_cast<t_atom_long>(recordindex),
                        static_cast<t_atom_long>(fieldindex));
}

// Reads the leading number of the text: "12abc" gives 12. Missing text and text without a number
// both give 0, which cannot be told from a stored 0.
int32_t db_result_long(t_object *result, long recordindex, long fieldindex) noexcept
{
    const char *text = db_result_string(result, recordindex, fieldindex);
    long value = 0;
    if (!text || std::sscanf(text, "%ld", &value) != 1) return 0;
    return static_cast<int32_t>(value);
}

float db_result_float(t_object *result, long recordindex, long fieldindex) noexcept
{
    const char *text = db_result_string(result, recordindex, fieldindex);
    float value = 0;
    if (!text || std::sscanf(text, "%f", &value) != 1) return 0;
    return value;
}

// Gives seconds since 1904. A missing value and a date that cannot be converted both come back as
// 0.
t_ptr_uint db_result_datetimeinseconds(t_object *result, long recordindex,
                                       long fieldindex) noexcept
{
    const char *text = db_result_string(result, recordindex, fieldindex);
    t_ptr_uint date = 0;
    if (!text) return 0;
    db_util_stringtodate(text, &date);
    return date;
}

// The count is wall-clock time already, so it is written and read without any zone: the text
// of a date is the same in every zone and the round trip is exact across daylight changes.
void db_util_datetostring(t_ptr_uint date, char *string) noexcept
{
    if (!string) return;
    // The subtraction is signed so that dates before 1970 become negative times: 2082844800 gives
    // "1970-01-01 00:00:00" and 0 gives "1904-01-01 00:00:00".
    const auto seconds = static_cast<time_t>(static_cast<int64_t>(date) -
                                             static_cast<int64_t>(unix_from_1904));
    std::tm t{};
    if (!gmtime_r(&seconds, &t)) {
        string[0] = '\0';
        return;
    }
    // The caller's buffer must hold 20 bytes: 19 characters of text and the terminator.
    std::snprintf(string, 20, "%4u-%02u-%02u %02u:%02u:%02u", unsigned(t.tm_year + 1900),
                  unsigned(t.tm_mon + 1), unsigned(t.tm_mday), unsigned(t.tm_hour),
                  unsigned(t.tm_min), unsigned(t.tm_sec));
}

// Returns 1 on failure, unlike the -1 used by the query functions, and sets *date to 0 when the
// date is out of range.
int32_t db_util_stringtodate(const char *string, t_ptr_uint *date) noexcept
{
    unsigned f[6] = {0, 0, 0, 0, 0, 0};
    if (!string || !date) return 1;
    // Fields that are not there keep their 0, so a date without a time, such as "2024-03-05",
    // means midnight.
    std::sscanf(string, "%4u-%02u-%02u %02u:%02u:%02u", f, f + 1, f + 2, f + 3, f + 4, f + 5);
    std::tm t{};
    t.tm_year = static_cast<int>(f[0]) - 1900;
    t.tm_mon = static_cast<int>(f[1]) - 1;
    t.tm_mday = static_cast<int>(f[2]);
    t.tm_hour = static_cast<int>(f[3]);
    t.tm_min = static_cast<int>(f[4]);
    t.tm_sec = static_cast<int>(f[5]);
    // timegm reads the fields as UTC, matching gmtime_r above, and rolls over fields out of range:
    // 2023-02-30 becomes 2 March.
    const time_t seconds = timegm(&t);
    // The year is tested as well because of that rollover: "1969-13-01" becomes January 1970,
    // which is not negative. In range, "1970-01-02 00:00:00" is 86400 and gives 2082931200.
    if (seconds < 0 || f[0] < 1970) {
        *date = 0;
        return 1;
    }
    *date = static_cast<t_ptr_uint>(seconds) + unix_from_1904;
    return 0;
}
