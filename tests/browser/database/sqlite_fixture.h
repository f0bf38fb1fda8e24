// SPDX-License-Identifier: GPL-3.0-or-later
/* The SQL classes loaded from the build's extensions folder as start-up loads them, the facade's
   cache filled from them, and an in-memory database for each test; a builder that lays out the
   file database's tables from a table of rows. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/loading/initfolder_internal.h"
#include "browser/database/database_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_database.h"

inline void sqlite_classes_load()
{
    if (!class_findbyname(gensym("nobox"), gensym("sqlite")))
        initfolder_run(path_folderid(ZOL_EXTENSIONS_DIR, 0));
    db_forgetmethods();
    db_initmethods();
}

// One row of the file database's items; null columns are null pointers.
struct ThingRow {
    const char *filename;
    const char *path;
    const char *kind;
    const char *type;
    const char *status;
    const char *name;
};

inline t_atom text_atom(const char *text)
{
    t_atom a{};
    a.a_type = atomtype_nothing;  // bound as null
    if (text) atom_setsym(&a, gensym(text));
    return a;
}

// _things, _environment and _singletons as the readers rely on them, with the rows given.
inline void file_tables_make(t_object *db, const std::vector<ThingRow> &rows)
{
    ASSERT_EQ(0, db_query(db, nullptr,
                          "CREATE TABLE _things (_id INTEGER PRIMARY KEY, _filename TEXT, _path "
                          "TEXT, _kind TEXT, _type TEXT, _typedesc TEXT, _status TEXT, _name TEXT, "
                          "_desc TEXT, _package TEXT, _meta TEXT, _text TEXT, _tags TEXT, _added "
                          "TEXT, _created TEXT, _modified TEXT, _icon TEXT, _aliasof TEXT, _refs "
                          "TEXT, _filtertext TEXT)"));
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE _environment (_key TEXT, _value TEXT)"));
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE _singletons (_path TEXT UNIQUE)"));
    for (const ThingRow &row : rows) {
        const t_atom values[] = {text_atom(row.filename), text_atom(row.path),
                                 text_atom(row.kind),     text_atom(row.type),
                                 text_atom(row.status),   text_atom(row.name)};
        ASSERT_EQ(0, db_query_bound(db, nullptr,
                                    "INSERT INTO _things (_filename, _path, _kind, _type, "
                                    "_status, _name) VALUES (?, ?, ?, ?, ?, ?)",
                                    6, values));
    }
}

class SqlDatabase : public testing::Test {
protected:
    static void SetUpTestSuite() { sqlite_classes_load(); }
    void SetUp() override { ASSERT_EQ(0, db_open(gensym("test"), nullptr, &db)); }
    void TearDown() override { db_close(&db); }

    // The first field of every record, missing values as "(null)".
    std::vector<std::string> column(const char *sql, long ac = 0, const t_atom *av = nullptr)
    {
        std::vector<std::string> out;
        t_object *result = nullptr;
        if (db_query_bound(db, &result, sql, ac, av) != 0) return {"(failed)"};
        for (int32_t r = 0; r < db_result_numrecords(result); ++r) {
            const char *text = db_result_string(result, r, 0);
            out.emplace_back(text ? text : "(null)");
        }
        object_free(result);
        return out;
    }

    t_object *db = nullptr;
};
