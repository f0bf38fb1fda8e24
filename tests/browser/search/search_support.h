// SPDX-License-Identifier: GPL-3.0-or-later
/* What the search tests share: the file database open in memory with its tables and rows, the
   collections folder of the test's ZOL_HOME emptied around each test, and a statement shown
   with each bound value in place of its "?" so expected texts read as the SQL would. */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/database/collection_internal.h"
#include "browser/database/zoldb_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/files/paths/specialfolders.h"
#include "tests/browser/database/sqlite_fixture.h"
#include "zol_path.h"

// One row of _things with the columns the searches read; null columns are null pointers.
struct SearchRow {
    const char *filename;
    const char *kind;
    const char *name = nullptr;
    const char *tags = "";
    const char *package = "";
    const char *status = "";
    const char *path = "/data";
    const char *desc = "";
    const char *modified = nullptr;
    const char *added = nullptr;
};

// sql with every "?" replaced by its value in apostrophes.
inline std::string search_render(const std::string &sql, const std::vector<std::string> &values)
{
    std::string out;
    size_t next = 0;
    for (char c : sql) {
        if (c == '?' && next < values.size()) out += "'" + values[next++] + "'";
        else out += c;
    }
    return out;
}

class SearchDatabase : public testing::Test {
protected:
    static void SetUpTestSuite() { sqlite_classes_load(); }
    void SetUp() override
    {
        ASSERT_EQ(0, zoldb_open(nullptr));
        file_tables_make(zoldb_database(), {});
        searchterm_initclass();
        collections_init();
        clearCollections();
    }
    void TearDown() override
    {
        clearCollections();
        zoldb_closeall();
    }
    void add(const SearchRow &r)
    {
        const t_atom v[] = {text_atom(r.filename), text_atom(r.kind),    text_atom(r.name),
                            text_atom(r.tags),     text_atom(r.package), text_atom(r.status),
                            text_atom(r.path),     text_atom(r.desc),    text_atom(r.modified),
                            text_atom(r.added)};
        ASSERT_EQ(0, db_query_bound(zoldb_database(), nullptr,
                                    "INSERT INTO _things (_filename, _kind, _name, _tags, "
                                    "_package, _status, _path, _desc, _modified, _added) VALUES "
                                    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                    10, v));
    }
    void add(const std::vector<SearchRow> &rows)
    {
        for (const SearchRow &r : rows) add(r);
    }
    // The user's collections folder of the test's ZOL_HOME.
    std::string collectionsFolder() const
    {
        char full[ZOL_PATH_MAX] = {};
        const int16_t home = path_userzolfolder();
        if (!home || path_topathname(home, "", full) != 0) return {};
        return std::string(full) + "/collections";
    }
    void clearCollections()
    {
        std::error_code ignored;
        const std::string folder = collectionsFolder();
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // Whether SQLite takes the statement with its values.
    static bool prepares(const std::string &sql, const std::vector<std::string> &values)
    {
        t_object *result = nullptr;
        return search_run(sql, values, &result) == 0 && (object_free(result), true);
    }
};

// Parses, describes and builds text; frees the tokens when it goes.
struct BuiltSearch {
    explicit BuiltSearch(const char *text, bool addOnly = false)
        : tokens(searchterm_parse(text)), query(tokens, false)
    {
        t_string *said = string_new("");
        described = searchterm_describe(tokens, said, nullptr);
        echo = string_getptr(said);
        object_free(said);
        answer = addOnly ? query.addConditions(nullptr) : query.build();
    }
    ~BuiltSearch() { object_free(tokens); }
    BuiltSearch(const BuiltSearch &) = delete;
    BuiltSearch &operator=(const BuiltSearch &) = delete;
    std::string where() const { return search_render(query.where, query.where_values); }
    std::string sql() const { return "SELECT _filename FROM _things WHERE " + query.toSql(); }

    t_linklist *tokens;
    SearchQuery query;
    int32_t described = 0;
    int32_t answer = 0;
    std::string echo;
};

inline t_searchterm_token *token_at(t_linklist *list, t_atom_long i)
{
    return static_cast<t_searchterm_token *>(linklist_getindex(list, i));
}
