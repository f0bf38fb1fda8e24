// SPDX-License-Identifier: GPL-3.0-or-later
/* The SQL database classes the runtime reaches by name: "sqlite" (a database over libsqlite3,
   in memory or in a file), "sqlite_result" (a finished table of texts by record and field) and
   "sqlite_view" (a query run again each time its result is asked for). Loaded from an
   "extensions" folder at start-up, before the database facade looks their methods up; every
   instance of a class answers with the same functions, called directly with the object first.
   A statement runs alone: one statement per call, any trailing statement is refused, so text
   handed in can never carry a second statement with it. */
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"
#include "zol_post.h"

namespace {

t_symbol *nobox()
{
    return gensym("nobox");
}

// Cells lie in one flat list: field f of record r is at r * names.size() + f, so with 3 fields,
// record 2 field 1 is cell 7. missing must grow in step with cells, because both are read with the
// same index.
struct Table {
    std::vector<std::string> names;
    std::vector<std::string> cells;   // record by record, field by field
    std::vector<char> missing;        // a null value, beside each cell
    // Holds pointers into cells, so it goes stale once cells is changed or replaced.
    std::vector<const char *> record; // the last record nextrecord handed out
    size_t cursor = 0;
    // With no names the width would be 0, so the test also guards the division.
    size_t records() const { return names.empty() ? 0 : cells.size() / names.size(); }
};

// object_alloc runs no C++ constructor for the struct, so the table sits behind a pointer:
// result_new makes it and result_free deletes it.
struct t_sqlresult {
    t_object ob;
    Table *table;
};

struct t_sqlview;

// views lists the views made by this database without owning them; it lets database_free cut their
// way back to it. log and rambased are attributes, filename and dbname too, and all four are
// reached by offset from make_classes.
struct t_sqlite {
    t_object ob;
    sqlite3 *db;
    t_atom_long log;
    t_atom_long rambased;
    t_symbol *filename;
    t_symbol *dbname;
    std::vector<t_sqlview *> *views;
};

// owner turns null when the database ends or drops the view, and from then on getresult answers
// null. result belongs to the view.
struct t_sqlview {
    t_object ob;
    t_sqlite *owner;
    t_symbol *query;
    t_sqlresult *result;
};

t_class *database_class = nullptr;
t_class *result_class = nullptr;
t_class *view_class = nullptr;

// Results

void *result_new()
{
    auto *x = static_cast<t_sqlresult *>(object_alloc(result_class));
    if (!x) return nullptr;
    x->table = new (std::nothrow) Table;
    if (!x->table) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void result_free(t_sqlresult *x)
{
    delete x->table;
    x->table = nullptr;
}

// Hands out the record under the cursor as an array of texts, with null for an SQL null, and steps
// on; null after the last record. The array is reused by the next call, while the texts stay until
// the result is cleared or freed.
const char **result_nextrecord(t_sqlresult *x)
{
    Table &t = *x->table;
    if (t.cursor >= t.records()) return nullptr;
    const size_t width = t.names.size();
    t.record.resize(width);
    for (size_t f = 0; f < width; ++f) {
        const size_t cell = t.cursor * width + f;
        t.record[f] = t.missing[cell] ? nullptr : t.cells[cell].c_str();
    }
    ++t.cursor;
    return t.record.data();
}

// Rewinds nextrecord to the first record; the cells are kept.
void result_reset(t_sqlresult *x)
{
    x->table->cursor = 0;
}

// Drops names as well as cells, so numfields is 0 afterwards and texts handed out earlier are no
// longer valid.
void result_clear(t_sqlresult *x)
{
    *x->table = Table{};
}

t_atom_long result_numrecords(t_sqlresult *x)
{
    return static_cast<t_atom_long>(x->table->records());
}

t_atom_long result_numfields(t_sqlresult *x)
{
    return static_cast<t_atom_long>(x->table->names.size());
}

const char *result_fieldname(t_sqlresult *x, t_atom_long field)
{
    const Table &t = *x->table;
    if (field < 0 || static_cast<size_t>(field) >= t.names.size()) return nullptr;
    return t.names[static_cast<size_t>(field)].c_str();
}

// Null stands both for an index out of range and for an SQL null; a caller that must tell them
// apart checks numrecords and numfields first. An empty text comes back as "".
const char *result_value(t_sqlresult *x, t_atom_long record, t_atom_long field)
{
    const Table &t = *x->table;
    if (record < 0 || field < 0 || static_cast<size_t>(record) >= t.records() ||
        static_cast<size_t>(field) >= t.names.size())
        return nullptr;
    const size_t cell = static_cast<size_t>(record) * t.names.size() + static_cast<size_t>(field);
    return t.missing[cell] ? nullptr : t.cells[cell].c_str();
}

// Running one statement

void report(t_sqlite *x, const char *what)
{
    // The log attribute silences these messages; the return codes of the callers stay the same.
    // open_file does not go through here, so its errors are posted whatever log says.
    if (x->log) object_error(&x->ob, "%s", what);
}

void report_db(t_sqlite *x)
{
    report(x, sqlite3_errmsg(x->db));
}

// Decides whether the text left after the first statement counts as nothing: "SELECT 1; ;" passes,
// while a trailing comment, as in "SELECT 1; -- note", does not. Null counts as nothing.
bool only_space(const char *text)
{
    for (; text && *text; ++text) {
        // isspace needs a value in unsigned char range; a plain char above 127 could be negative.
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') return false;
    }
    return true;
}

// Binds the atoms in order to the statement's placeholders: long as integer, float as real, symbol
// as text, and any other type as null. False when the numbers differ or a binding fails; the
// caller then finalizes the statement.
bool bind_atoms(t_sqlite *x, sqlite3_stmt *stmt, t_atom_long ac, const t_atom *av)
{
    // SQLite counts up to the highest placeholder number, so a lone "?5" asks for five values. A
    // statement with placeholders sent through execstring, which gives none, ends here.
    if (sqlite3_bind_parameter_count(stmt) != ac) {
        report(x, "the statement's placeholders and the values given differ in number");
        return false;
    }
    // Placeholders count from 1 and atoms from 0, hence i + 1 below. SQLITE_STATIC makes SQLite
    // keep the pointer to the symbol's name without copying it, so the name has to last until run
    // finalizes the statement.
    for (int i = 0; i < static_cast<int>(ac); ++i) {
        const t_atom &a = av[i];
        int rc = SQLITE_OK;
        if (a.a_type == atomtype_long)
            rc = sqlite3_bind_int64(stmt, i + 1, a.a_w.w_long);
        else if (a.a_type == atomtype_float)
            rc = sqlite3_bind_double(stmt, i + 1, a.a_w.w_float);
        else if (a.a_type == atomtype_sym && a.a_w.w_sym)
            rc = sqlite3_bind_text(stmt, i + 1, a.a_w.w_sym->s_name, -1, SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(stmt, i + 1);
        if (rc != SQLITE_OK) {
            report_db(x);
            return false;
        }
    }
    return true;
}

// Appends the current row to the table. Numbers are turned into text by sqlite3_column_text, whose
// pointer holds only until the next step, so the text is copied.
void read_row(Table &t, sqlite3_stmt *stmt)
{
    const int width = static_cast<int>(t.names.size());
    for (int f = 0; f < width; ++f) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, f));
        // A null still gets an empty cell, or the later cells would shift and the index sum would
        // go wrong.
        t.missing.push_back(text == nullptr);
        t.cells.emplace_back(text ? text : "");
    }
}

// Runs sql (one statement) with the atoms bound, the rows into a new result when out is given.
t_atom_long run(t_sqlite *x, const char *sql, t_atom_long ac, const t_atom *av,
                t_sqlresult **out)
{
    // -1 is the failure answer throughout, and out is then left untouched. It is also left
    // untouched when blank text answers 0, so a caller sets its pointer to null beforehand.
    if (!x->db || !sql) return -1;
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(x->db, sql, -1, &stmt, &tail) != SQLITE_OK) {
        report_db(x);
        return -1;
    }
    // Checked before any step, so a refused text has not run its first statement either.
    if (!only_space(tail)) {
        sqlite3_finalize(stmt);
        report(x, "one statement at a time: the text after the first was refused");
        return -1;
    }
    if (!stmt) return 0;  // only space or comments
    if (!bind_atoms(x, stmt, ac, av)) {
        sqlite3_finalize(stmt);
        return -1;
    }
    // Without out the rows are still stepped through, since the statement does its work that way,
    // but they are not stored; the names go to the scratch table.
    t_sqlresult *result = out ? static_cast<t_sqlresult *>(result_new()) : nullptr;
    Table scratch;
    Table &t = result ? *result->table : scratch;
    const int width = sqlite3_column_count(stmt);
    // Names are taken before the first step, so a query that finds no rows still has its fields:
    // numfields is right and numrecords is 0.
    for (int f = 0; f < width; ++f) t.names.emplace_back(sqlite3_column_name(stmt, f));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (result) read_row(t, stmt);
    }
    // Finalizing repeats the failed step's error on the connection, so report_db below still finds
    // the message.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        report_db(x);
        if (result) object_free(result);
        return -1;
    }
    // Ownership passes to the caller here; nothing in run keeps hold of the result.
    if (out) *out = result;
    return 0;
}

// Databases

bool open_file(t_sqlite *x)
{
    // rambased wins over filename: with rambased 1 and filename "a.db" the database is in memory,
    // and a file is used only with rambased 0 and a name that is not empty.
    const bool in_file = !x->rambased && x->filename && *x->filename->s_name;
    const char *name = in_file ? x->filename->s_name : ":memory:";
    if (sqlite3_open_v2(name, &x->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, which carries the message and is
        // closed by database_free; no handle means memory ran out.
        object_error(&x->ob, "cannot open the database \"%s\": %s", name,
                     x->db ? sqlite3_errmsg(x->db) : "out of memory");
        return false;
    }
    // Errors then carry a finer code. The tests here compare with SQLITE_OK, SQLITE_ROW and
    // SQLITE_DONE, which stay as they are.
    sqlite3_extended_result_codes(x->db, 1);
    // Reading the schema proves the file is a database at all, before anything trusts it.
    char *message = nullptr;
    // sqlite3_open_v2 does not read the file yet, so one with foreign content would first fail
    // here.
    if (sqlite3_exec(x->db, "PRAGMA schema_version", nullptr, nullptr, &message) != SQLITE_OK) {
        object_error(&x->ob, "\"%s\" is not a usable database: %s", name,
                     message ? message : sqlite3_errmsg(x->db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

void database_free(t_sqlite *x);

void *database_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<t_sqlite *>(object_alloc(database_class));
    if (!x) return nullptr;
    x->log = 1;
    x->rambased = 1;
    x->views = new (std::nothrow) std::vector<t_sqlview *>;
    // The defaults come before this call so that arguments can replace them, and open_file comes
    // after it because it reads rambased and filename. A file therefore needs rambased set to 0 as
    // well as a filename.
    attr_args_process(x, static_cast<int16_t>(ac), av);
    if (!x->views || !open_file(x)) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Also runs on a half-made object from database_new, so views and db may be null. Views are not
// freed here, only cut loose, so that view_free and getresult do not reach into a database that is
// gone.
void database_free(t_sqlite *x)
{
    if (x->views) {
        for (t_sqlview *view : *x->views) view->owner = nullptr;
        delete x->views;
        x->views = nullptr;
    }
    if (x->db) sqlite3_close_v2(x->db);
    x->db = nullptr;
}

// The result, when one is made, is the caller's to free with object_free.
t_atom_long database_execstring(t_sqlite *x, const char *sql, t_sqlresult **out)
{
    return run(x, sql, 0, nullptr, out);
}

t_atom_long database_execbound(t_sqlite *x, const char *sql, t_atom_long ac, const t_atom *av,
                               t_sqlresult **out)
{
    if (ac < 0 || (ac > 0 && !av)) return -1;
    return run(x, sql, ac, av, out);
}

t_atom_long database_getlastinsertid(t_sqlite *x, void *)
{
    return x->db ? static_cast<t_atom_long>(sqlite3_last_insert_rowid(x->db)) : 0;
}

t_atom_long database_starttransaction(t_sqlite *x)
{
    // Autocommit is off while a transaction is open, so a second start inside one answers -1 and
    // leaves the first as it was.
    if (!x->db || !sqlite3_get_autocommit(x->db)) return -1;
    return run(x, "BEGIN", 0, nullptr, nullptr);
}

t_atom_long database_endtransaction(t_sqlite *x)
{
    // Answers -1 when no transaction is open, including after SQLite has rolled one back by
    // itself.
    if (!x->db || sqlite3_get_autocommit(x->db)) return -1;
    if (run(x, "COMMIT", 0, nullptr, nullptr) == 0) return 0;
    // A commit that fails, for instance on a busy database, can leave the transaction open; the
    // rollback closes it so that starttransaction can work again.
    run(x, "ROLLBACK", 0, nullptr, nullptr);  // a failed commit leaves the data as it was
    return -1;
}

// Every statement is written through when it finishes; there is nothing held back to flush.
t_atom_long database_flush(t_sqlite *x)
{
    return x->db ? 0 : -1;
}

// Does not run the query; getresult does that, so a mistake in the SQL shows up there.
t_sqlview *database_createview(t_sqlite *x, t_symbol *query)
{
    auto *view = static_cast<t_sqlview *>(object_alloc(view_class));
    if (!view) return nullptr;
    try {
        x->views->push_back(view);
    } catch (...) {
        object_free(view);
        return nullptr;
    }
    view->owner = x;
    view->query = query;
    return view;
}

// Frees the view, but only one found in this database's list; a view of another database is left
// alone.
void database_removeview(t_sqlite *x, t_sqlview *view)
{
    if (!view || !x->views) return;
    auto found = std::find(x->views->begin(), x->views->end(), view);
    if (found == x->views->end()) return;
    x->views->erase(found);
    // With the owner cleared, view_free does not search the list again.
    view->owner = nullptr;
    object_free(view);
}

// Views

void view_free(t_sqlview *x)
{
    if (x->result) object_free(x->result);
    x->result = nullptr;
    if (x->owner && x->owner->views) {
        auto &views = *x->owner->views;
        views.erase(std::remove(views.begin(), views.end(), x), views.end());
    }
}

// The query run now; the view keeps the result until the next call or its end.
t_sqlresult *view_getresult(t_sqlview *x, t_symbol *)
{
    // The former result goes first, so a pointer from an earlier getresult is no longer valid.
    // When run fails, the result stays null and that is the answer.
    if (x->result) object_free(x->result);
    x->result = nullptr;
    if (x->owner && x->query && *x->query->s_name)
        run(x->owner, x->query->s_name, 0, nullptr, &x->result);
    return x->result;
}

// Methods called from code only, by selector.
struct CodeMethod {
    method function;
    const char *selector;
};

// Registers each function untyped under its selector; caller and function must agree on the
// arguments, as ZOL_ARG_CANT has none checked.
void add_code_methods(t_class *c, std::initializer_list<CodeMethod> methods)
{
    for (const CodeMethod &m : methods) class_addmethod(c, m.function, m.selector, ZOL_ARG_CANT, 0);
}

void make_classes()
{
    database_class = class_new("sqlite", module_method(database_new), module_method(database_free),
                               sizeof(t_sqlite), nullptr, ZOL_ARG_GIMME, 0);
    add_code_methods(database_class,
                     {{module_method(database_execstring), "execstring"},
                      {module_method(database_execbound), "execbound"},
                      {module_method(database_getlastinsertid), "getlastinsertid"},
                      {module_method(database_starttransaction), "starttransaction"},
                      {module_method(database_endtransaction), "endtransaction"},
                      {module_method(database_flush), "flush"},
                      {module_method(database_createview), "createview"},
                      {module_method(database_removeview), "removeview"}});
    // The type named for an attribute must match the field at its offset: "long" for t_atom_long,
    // "symbol" for t_symbol pointers.
    class_addattr(database_class, attr_offset_new("log", gensym("long"), 0, nullptr, nullptr,
                                                  offsetof(t_sqlite, log)));
    class_addattr(database_class, attr_offset_new("rambased", gensym("long"), 0, nullptr,
                                                  nullptr, offsetof(t_sqlite, rambased)));
    class_addattr(database_class, attr_offset_new("filename", gensym("symbol"), 0, nullptr,
                                                  nullptr, offsetof(t_sqlite, filename)));
    class_addattr(database_class, attr_offset_new("db", gensym("symbol"), 0, nullptr, nullptr,
                                                  offsetof(t_sqlite, dbname)));
    class_register(nobox(), database_class);

    result_class = class_new("sqlite_result", module_method(result_new), module_method(result_free),
                             sizeof(t_sqlresult), nullptr, 0);
    add_code_methods(result_class, {{module_method(result_nextrecord), "nextrecord"},
                                    {module_method(result_reset), "reset"},
                                    {module_method(result_clear), "clear"},
                                    {module_method(result_numrecords), "numrecords"},
                                    {module_method(result_numfields), "numfields"},
                                    {module_method(result_fieldname), "fieldnamebyindex"},
                                    {module_method(result_value), "valuebyindex"}});
    class_register(nobox(), result_class);

    // There is no constructor: views come from database_createview, which allocates from
    // view_class directly.
    view_class = class_new("sqlite_view", nullptr, module_method(view_free), sizeof(t_sqlview),
                           nullptr, 0);
    add_code_methods(view_class, {{module_method(view_getresult), "getresult"}});
    class_addattr(view_class, attr_offset_new("query", gensym("symbol"), 0, nullptr, nullptr,
                                              offsetof(t_sqlview, query)));
    class_register(nobox(), view_class);
}

}  // namespace

void ext_main(void *) noexcept
{
    // Once per process: a second call (the library found again by class name) keeps the classes.
    static bool made = false;
    if (made) return;
    made = true;
    // The shared set-up runs before the classes are made.
    module_common_init();
    make_classes();
}
