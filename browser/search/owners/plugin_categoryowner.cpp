// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in category owner: audio plug-ins and stage device files, with their type
   descriptions as filter tabs. A result's file name is the plug-in's full path. Type
   descriptions reach the statements as values. Main thread. */
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_translation.h"

namespace {

// Serves plug-in results in two passes over the file database. The base pass collects the distinct
// type descriptions, and pg_finalize turns them into the sorted list that both tab methods read,
// so there are no tabs before it has run. The query pass builds one statement from the search text
// and the chosen tab, and pg_filter then rewrites its rows into full path, display name, kind and
// metadata. Strings handed out point into the state owned by the object, so they last only until
// the next call that rewrites the same member.
struct PgState : categoryowner_answers {
    // Keyed by symbol, so a description found in many rows is held once. The map orders by pointer
    // value, not by text, which is why pg_finalize sorts its copy.
    std::map<t_symbol *, t_symbol *> scanned;  // type description -> type
    std::vector<t_symbol *> categories;       // made at finalize
    // A member, not a local: the row still points into this buffer after pg_filter has returned.
    std::string filename;                     // the full path put in a row's first field
};

typedef struct plugin_categoryowner {
    t_object ob;
    t_categoryowner_header head;
    // Set by pg_finalize. From then on pg_basequery gives out no statement, so this instance scans
    // once.
    char done;
    PgState *state; /* owned */
} t_plugin_categoryowner;

// Null until registration has succeeded, and also the guard against registering twice.
t_class *pg_class = nullptr;

// The brackets hold the OR together. Without them a following AND would bind to the second kind
// only.
const char *const pg_kinds = "(_kind IS 'audioplugin' OR _kind IS 'zolforstage')";

// There is one base statement, number 0. For another n, or after the scan, *sql is left as the
// caller set it. The column order is the one pg_baseresult indexes: type at 2, description at 3.
void *pg_basequery(t_plugin_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    if (!sql || n != 0 || x->done) return nullptr;
    try {
        x->state->sql = std::string("SELECT _filename, _kind, _type, _typedesc FROM _things "
                                    "WHERE ") +
                        pg_kinds + " AND _status = '' ";
        *sql = x->state->sql.c_str();
        if (values) values->clear();
    } catch (...) {
    }
    return nullptr;
}

// A row without a description adds nothing, while a missing type is stored as the empty symbol.
// emplace keeps the first entry, so if one description comes with type "a" and later with "b", "a"
// stays.
void *pg_baseresult(t_plugin_categoryowner *x, t_atom_long, void *, void *, char **row) noexcept
{
    if (!row || !row[3]) return nullptr;
    // The function is noexcept, so an escaping exception would end the program. Here a failure
    // costs one row.
    try {
        x->state->scanned.emplace(gensym(row[3]), gensym(row[2] ? row[2] : ""));
    } catch (...) {
    }
    return nullptr;
}

void *pg_finalize(t_plugin_categoryowner *x) noexcept
{
    PgState &s = *x->state;
    try {
        // Cleared first, so that a repeated call rebuilds the list and does not double it.
        s.categories.clear();
        for (auto &entry : s.scanned) s.categories.push_back(entry.first);
        symbolarray_sort(static_cast<t_atom_long>(s.categories.size()), s.categories.data());
    } catch (...) {
    }
    // Reached after an exception too: a failed copy leaves a short list, not an endless scan.
    x->done = 1;
    return nullptr;
}

void *pg_filtertab(t_plugin_categoryowner *x, t_dictionary **d) noexcept
{
    if (d)
        *d = categoryowner_categorytabs(x->state->categories, CATEGORYOWNER_TABS_MAX, false,
                                        &x->ob);
    return nullptr;
}

// The tab number is looked up in the same sorted list that made the tabs, so the two agree as long
// as the list is not rebuilt in between.
void *pg_oucdictionary(t_plugin_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categoryextra(x->state->categories, tab);
    return nullptr;
}

void *pg_query(t_plugin_categoryowner *x, t_symbol *text, t_dictionary *extra, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    PgState &s = *x->state;
    try {
        // Text and values start afresh together, because placeholders and values are paired by
        // position.
        s.values.clear();
        s.sql = std::string("SELECT _name, _path, _kind, _typedesc, _filename FROM _things WHERE ") +
                pg_kinds + " ";
        categoryowner_searchclause(s.sql, s.values, "_filename", text ? text->s_name : "",
                                   false);
        // The category's placeholder follows the search clause, so its value is pushed last. With
        // the category "Reverb" the text gains "AND _typedesc IS ? " and the list gains "Reverb".
        if (t_symbol *category = categoryowner_extracategory(extra)) {
            s.sql += "AND _typedesc IS ? ";
            s.values.push_back(category->s_name);
        }
        s.sql += "AND _status = '' ORDER BY _name";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

// The plug-in volumes hold plug-ins by name; elsewhere the file name names the file.
bool pg_pluginvolume(const char *folder)
{
    // The whole folder must match: "Q58_VST3:/" counts as a volume, "Q58_VST3:/sub" does not.
    for (const char *volume : {"Q58_VST:/", "Q58_VST3:/", "Q58_AU:/"})
        if (std::strcmp(folder, volume) == 0) return true;
    return false;
}

// Needs the five columns of pg_query in their order: name, folder, kind, type description, file
// name. A shorter row, or one without a name, is skipped.
void *pg_filter(t_plugin_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    PgState &s = *x->state;
    if (!row || !row[0] || fields < 5) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        // Copied before row[0] is redirected below, since the display text still needs the name.
        const std::string name = row[0];
        const std::string folder = row[1] ? row[1] : "";
        // On a plug-in volume, "Q58_VST3:/" and the name "Echo" give "Q58_VST3:/Echo". Elsewhere,
        // folder "C:/fx" and file name "echo.x" give "C:/fx/echo.x", whatever the name is.
        const char *file = pg_pluginvolume(folder.c_str()) ? name.c_str() : (row[4] ? row[4] : "");
        std::string full = folder;
        if (full.empty() || full.back() != '/') full += "/";
        full += file;
        if (full.size() > 2047) full.resize(2047);
        s.filename = full;
        // Changes the caller's row in place. The pointer holds until the next row is filtered.
        row[0] = s.filename.data();
        s.display = name;
        if (display) *display = s.display.c_str();
        if (kind) *kind = gensym(row[2] ? row[2] : "");
        categoryowner_freshmetadata(s.metadata);
        if (s.metadata)
            dictionary_appendsym(s.metadata, gensym("category"), gensym(row[3] ? row[3] : ""));
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        // A row that failed halfway is hidden, not shown with some outputs unset.
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *pg_makedetails(t_plugin_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        // Reads back the "category" entry that pg_filter stored. A result without it gets an empty
        // second line.
        const char *category = categoryowner_metatext(categoryowner_metadata(result), "category");
        x->state->details =
            "<b>" + categoryowner_markup(categoryowner_resultsymbol(result, "displayname")->s_name) +
            "</b><br />" + categoryowner_markup(category ? category : "");
        if (text) *text = x->state->details.c_str();
    } catch (...) {
    }
    return nullptr;
}

void pg_free(t_plugin_categoryowner *x) noexcept
{
    // The state is deleted when this pointer goes out of scope; a null state is harmless to it.
    std::unique_ptr<PgState> gone(x->state);
    x->state = nullptr;
}

t_object *pg_new(t_symbol *, t_symbol *) noexcept
{
    auto *x = categoryowner_alloc<t_plugin_categoryowner, PgState>(pg_class);
    if (!x) return nullptr;
    categoryowner_headerinit(&x->head, 40, "Plug-ins", "Plug-in files", "kind:audioplugin", "", "",
                             0);
    x->done = 0;
    return &x->ob;
}

}  // namespace

void plugin_categoryowner_initclass(void) noexcept
{
    // pg_class is assigned last, and only after registration succeeded, so a call after a failure
    // starts again at class_new.
    if (pg_class) return;
    t_class *c = class_new("plugin_categoryowner", nullptr, as_method(pg_free),
                           sizeof(t_plugin_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(pg_basequery), "basequery");
    class_addcodemethod(c, as_method(pg_baseresult), "baseresult");
    class_addcodemethod(c, as_method(pg_finalize), "finalize");
    class_addcodemethod(c, as_method(pg_filtertab), "filtertab");
    class_addcodemethod(c, as_method(pg_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(pg_query), "query");
    class_addcodemethod(c, as_method(pg_filter), "filter");
    class_addcodemethod(c, as_method(pg_makedetails), "makedetails");
    class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
    categoryowner_addheaderattributes(c, offsetof(t_plugin_categoryowner, head), nullptr, 0);
    if (categoryowner_register(c, "browser_plugin", pg_new)) pg_class = c;
}
