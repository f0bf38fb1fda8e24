// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet category owner: snippet files of the file database outside the runtime's own
   snippet folder, chosen by the class namespace of the browser's patcher (one instance per
   namespace), with the collections that hold snippets as filter tabs. A drag carries the full
   path; the context menu removes a snippet of the user's own snippet folder, never another.
   Main thread. */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/snippetlibrary_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Finds snippet files and groups them by collection. The base scan resolves file names and gathers
// the collections they belong to, which become the tabs. Collections are not a column of the
// database, so the statement ignores the chosen tab and sc_filter drops the rows outside it. The
// folder that sc_filter stores in a row's metadata is later joined with the file name by
// sc_resultpath, which both the drag name and the removal depend on. A change in the collections
// or closing the browser passes the scan state and sc_reset to shared helpers.
struct ScState : categoryowner_answers {
    std::vector<t_symbol *> collections;
};

typedef struct snippet_categoryowner {
    t_object ob;
    t_categoryowner_header head;
    // The view choice: loaded in sc_new, open to change as an attribute, and stored again in
    // sc_close.
    t_symbol *results_classname;
    // Its done flag is set by sc_finalize and keeps sc_basequery from giving out the statement
    // again.
    t_categoryowner_scan scan;
    // Points to a constant string and is never null once sc_new has returned, so the statements
    // append it without a test.
    const char *kindclause;  // one of sc_kindclauses
    ScState *state;          /* owned */
} t_snippet_categoryowner;

t_class *sc_class = nullptr;

// Read and written under one key, so that the choice made in one instance is there for the next.
const char *const sc_viewkey = "snippet_categoryowner_resultsclass";

// A clause goes into the statement as it stands, so it needs its leading AND, its own brackets and
// the trailing space. The pattern looks for the quoted word as a value after a colon: a _meta text
// containing : "wexo" anywhere matches the last entry.
const struct {
    const char *name_space;
    const char *clause;
} sc_kindclauses[] = {
    {"dsp.qub", "AND (_meta LIKE '%: \"qubaudio\"%') "},
    {"vyx.qub", "AND (_meta LIKE '%: \"qubvyxel\"%') "},
    {"wexo", "AND (_meta LIKE '%: \"wexo\"%') "},
};
// Used without a namespace or with one not in the table. It needs IS NULL, since in SQL a
// comparison with = NULL is never true.
const char *const sc_plainclause = "AND (_meta IS NULL) ";

// Takes a plain pointer because it is handed out as a callback; the argument must be a snippet
// owner. It empties the list and leaves the scan flag alone.
void sc_reset(void *owner)
{
    static_cast<t_snippet_categoryowner *>(owner)->state->collections.clear();
}

void *sc_basequery(t_snippet_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    if (!sql || n != 0 || x->scan.done) return nullptr;
    try {
        // The bracket opened after WHERE is closed behind the kind clause. The % in the path
        // pattern also covers folders below the runtime's snippet folder.
        x->state->sql = std::string("SELECT _filename, _path, _text FROM _things WHERE (_status = "
                                    "'' AND _kind IS 'snippetfile' AND _path NOT LIKE "
                                    "'Q58:/snippets/%' ") +
                        x->kindclause + ") ";
        *sql = x->state->sql.c_str();
        if (values) values->clear();
    } catch (...) {
    }
    return nullptr;
}

// Runs once per base row and needs file name and folder. Rows that lack either add no collection.
void *sc_baseresult(t_snippet_categoryowner *x, t_atom_long, void *, void *, char **row) noexcept
{
    if (!row || !row[0] || !row[1]) return nullptr;
    try {
        const std::string full = std::string(row[1]) + "/" + row[0];
        char name[ZOL_PATH_MAX] = {};
        int16_t folder = 0;
        // Splits the full path into a folder number and the bare name. A file that cannot be
        // resolved is passed over, so it creates no tab.
        if (path_frompathname(full.c_str(), &folder, name) != 0) return nullptr;
        categoryowner_collectionsof(gensym(name), x->state->collections);
    } catch (...) {
    }
    return nullptr;
}

void *sc_finalize(t_snippet_categoryowner *x) noexcept
{
    x->scan.done = 1;
    // Sorted once the rows are in, because tab numbers are positions in this list.
    categoryowner_sortbytes(x->state->collections);
    return nullptr;
}

void *sc_query(t_snippet_categoryowner *x, t_symbol *text, t_dictionary *, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    ScState &s = *x->state;
    try {
        s.values.clear();
        std::string search;
        // Built in a string of its own, as the clause belongs in the middle of the statement and
        // not at its end.
        categoryowner_searchclause(search, s.values, "_filename", text ? text->s_name : "",
                                   false);
        // The third column is the description here but the text in the base statement, so row[2]
        // means different things in sc_filter and sc_baseresult.
        s.sql = "SELECT _filename, _path, _desc, _text FROM _things WHERE (_status = '' AND _kind "
                "IS 'snippetfile' " +
                search + " AND _status = '' AND _path NOT LIKE 'Q58:/snippets/%'  " +
                x->kindclause + ") ORDER BY _filename";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

// Reads columns 0 to 2, hence the minimum of three fields. Without a category the membership test
// is left out and all complete rows pass; with one, a row stays only if its file name is a member
// of that collection.
void *sc_filter(t_snippet_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *extra, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    ScState &s = *x->state;
    t_symbol *category = categoryowner_extracategory(extra);
    if (!row || !row[0] || fields < 3 ||
        (category && !categoryowner_ismember(gensym(row[0]), category))) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        s.display = categoryowner_basename(row[0]);
        if (display) *display = s.display.c_str();
        if (kind) *kind = gensym("snippetfile");
        // Prepared anew for the row, because path and description differ from one row to the next.
        categoryowner_freshmetadata(s.metadata);
        if (s.metadata) {
            // sc_resultpath looks for this same key, "path". If the two drift apart, drags fall
            // back to the plain name and removal does nothing.
            dictionary_appendsym(s.metadata, gensym("path"), gensym(row[1] ? row[1] : ""));
            dictionary_appendsym(s.metadata, gensym("description"), gensym(row[2] ? row[2] : ""));
        }
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        // A row that failed halfway is left out, since its metadata may lack the path.
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *sc_filtertab(t_snippet_categoryowner *x, t_dictionary **d) noexcept
{
    // sc_oucdictionary resolves tab numbers in this same list, so it must not be reordered between
    // the two calls.
    if (d) *d = categoryowner_categorytabs(x->state->collections, 499, false, &x->ob);
    return nullptr;
}

void *sc_oucdictionary(t_snippet_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categoryextra(x->state->collections, tab);
    return nullptr;
}

// "<b>name</b> ", the grid's "(w x h)", then "<br />" and the folder: the image owner's too.
void *sc_makedetails(t_snippet_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        // Written into the state, so the text handed out stays valid until the next details are
        // made.
        categoryowner_imagedetails(x->state->details, result);
        if (text) *text = x->state->details.c_str();
    } catch (...) {
    }
    return nullptr;
}

void *sc_customize(t_snippet_categoryowner *, t_object *view) noexcept
{
    if (!view) return nullptr;
    object_attr_setlong(view, gensym("itemsize"), 120);
    object_attr_setlong(view, gensym("centeringmode"), 0);
    object_attr_setlong(view, gensym("scalingmode"), 1);
    t_atom white[4];
    // All four colour components are 1.0.
    for (t_atom &a : white) atom_setfloat(&a, 1.0);
    object_attr_setvalueof(view, gensym("imagebgcolor"), 4, white);
    return nullptr;
}

// The full path of a result: its metadata folder, "/" and its file name; false without one.
bool sc_resultpath(t_object *browser, t_atom_long index, std::string &full)
{
    // On false, full keeps its old content, so callers must test the result before using it.
    if (!browser) return false;
    auto *result = static_cast<t_dictionary *>(
        object_method(browser, gensym("getnthresult"), reinterpret_cast<void *>(index)));
    // The reply comes back untyped, so its class is checked before it is read as a dictionary.
    if (!result || !object_classname_compare(result, gensym("dictionary"))) return false;
    const char *folder = categoryowner_metatext(categoryowner_metadata(result), "path");
    if (!folder) return false;
    // The folder "Disk:/mine" and the file name "gain.x" give "Disk:/mine/gain.x".
    full = std::string(folder) + "/" + categoryowner_resultsymbol(result, "filename")->s_name;
    return true;
}

void *sc_getname(t_snippet_categoryowner *, t_object *browser, t_atom_long index, t_symbol *name,
                 t_symbol **out) noexcept
{
    if (!out) return nullptr;
    *out = name;
    // *out already holds the given name, which therefore remains the answer if the result has no
    // path or an exception occurs.
    try {
        std::string full;
        if (sc_resultpath(browser, index, full)) *out = gensym(full.c_str());
    } catch (...) {
    }
    return nullptr;
}

void *sc_getresultinfo(t_snippet_categoryowner *, t_atom_long, t_dictionary *,
                       t_atom_long *info) noexcept
{
    if (info) *info = 0;
    return nullptr;
}

// Gives back a one-element array that is not freed here but passes to the caller. If it cannot be
// allocated, the count stays 0.
void *sc_getcontextmenu(t_snippet_categoryowner *, t_object *browser, t_atom_long index,
                        t_atom_long *count, t_symbol ***labels) noexcept
{
    if (!count || !labels) return nullptr;
    *count = 0;
    *labels = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *)));
    if (!*labels) return nullptr;
    // Stays empty if there is no browser or no valid result, and the menu then shows the bare
    // "Remove" text.
    t_symbol *shown = gensym("");
    if (browser) {
        auto *result = static_cast<t_dictionary *>(
            object_method(browser, gensym("getnthresult"), reinterpret_cast<void *>(index)));
        if (result && object_classname_compare(result, gensym("dictionary")))
            shown = categoryowner_resultsymbol(result, "displayname");
    }
    // The shown name fills the translated format through the checked formatter only.
    char label[1024];
    strnformat_tr(label, sizeof label, "Remove %s", shown->s_name);
    (*labels)[0] = gensym(label);
    *count = 1;
    return nullptr;
}

// Removes only files of the user's own snippet folder: the rows also name package and runtime
// snippets, which a menu click must not delete.
void *sc_contextmenu(t_snippet_categoryowner *x, t_object *browser, t_atom_long index,
                     t_atom_long) noexcept
{
    try {
        std::string full;
        // A result without a folder in its metadata ends here without a message. The menu item
        // number is not looked at, since sc_getcontextmenu offers one entry only.
        if (!sc_resultpath(browser, index, full)) return nullptr;
        char name[ZOL_PATH_MAX] = {};
        int16_t folder = 0;
        // A path with a step up, such as "Disk:/mine/../other/a.x", is refused before it is
        // resolved. Otherwise path_frompathname has to yield the folder and name that the steps
        // below work with.
        if (full.find("/../") != std::string::npos ||
            path_frompathname(full.c_str(), &folder, name) != 0) {
            object_error(&x->ob, "can't find the snippet %s", full.c_str());
            return nullptr;
        }
        // Must stay between resolving and deleting: it needs the folder number, and it is what
        // keeps files of read-only folders from being removed.
        if (snippet_isreadonlypath(folder)) {
            object_error(&x->ob, "%s is not in your snippets folder: not removed", full.c_str());
            return nullptr;
        }
        // Deletes by the resolved pair of name and folder, the same folder that was just tested. A
        // nonzero return is reported to the user.
        if (path_deletefile(name, folder) != 0)
            object_error(&x->ob, "can't remove the snippet %s", full.c_str());
    } catch (...) {
    }
    return nullptr;
}

void *sc_notify(t_snippet_categoryowner *x, t_symbol *s, t_symbol *msg, void *sender,
                void *data) noexcept
{
    // Only notifications that the collections code recognises lead to the change handling; others
    // are ignored.
    if (collections_categoryowner_notify(&x->ob, s, msg, sender, data))
        categoryowner_collectionchanged(&x->scan, sc_reset, x);
    return nullptr;
}

void *sc_viewcontrol(t_snippet_categoryowner *, t_symbol **first, t_symbol **second) noexcept
{
    if (first) *first = gensym_tr("View by Preview");
    if (second) *second = gensym_tr("View by Name");
    return nullptr;
}

// The object lives on after this. The scan state goes through the shared helper with sc_reset, and
// the view choice is saved whether or not it was changed.
void *sc_close(t_snippet_categoryowner *x) noexcept
{
    categoryowner_closed(&x->scan, sc_reset, x);
    categoryowner_saveviewchoice(sc_viewkey, x->results_classname);
    return nullptr;
}

void sc_free(t_snippet_categoryowner *x) noexcept
{
    std::unique_ptr<ScState> gone(x->state);
    x->state = nullptr;
}

t_object *sc_new(t_symbol *, t_symbol *name_space) noexcept
{
    auto *x = categoryowner_alloc<t_snippet_categoryowner, ScState>(sc_class);
    if (!x) return nullptr;
    categoryowner_headerinit(&x->head, 60, "Snippets", "snippets", "kind:snippet factory:true", "",
                             "snippetfile", 0);
    x->results_classname = categoryowner_viewchoice(sc_viewkey);
    // Clears the done flag, so the first base query of a new instance gives out its statement.
    x->scan = {};
    x->kindclause = sc_plainclause;
    // The plain clause is set beforehand and stays unless a name matches exactly. "vyx.qub"
    // selects the qubvyxel clause; a null or unlisted name keeps the plain one.
    for (const auto &k : sc_kindclauses)
        if (name_space && std::strcmp(name_space->s_name, k.name_space) == 0)
            x->kindclause = k.clause;
    // Comes last, because sc_notify works with the scan and the state, and both must be set by the
    // time a notification can arrive.
    categoryowner_attachcollections(&x->ob);
    return &x->ob;
}

}  // namespace

void snippet_categoryowner_initclass(void) noexcept
{
    // sc_class is set only after successful registration, so a repeated call does nothing then,
    // but tries again after a failure.
    if (sc_class) return;
    t_class *c = class_new("snippet_categoryowner", nullptr, as_method(sc_free),
                           sizeof(t_snippet_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(sc_basequery), "basequery");
    class_addcodemethod(c, as_method(sc_baseresult), "baseresult");
    class_addcodemethod(c, as_method(sc_finalize), "finalize");
    class_addcodemethod(c, as_method(sc_query), "query");
    class_addcodemethod(c, as_method(sc_filter), "filter");
    class_addcodemethod(c, as_method(sc_filtertab), "filtertab");
    class_addcodemethod(c, as_method(sc_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(sc_makedetails), "makedetails");
    class_addcodemethod(c, as_method(sc_customize), "results_customize");
    class_addcodemethod(c, as_method(sc_getname), "getname");
    class_addcodemethod(c, as_method(sc_getresultinfo), "getresultinfo");
    class_addcodemethod(c, as_method(sc_getcontextmenu), "getcontextmenu");
    class_addcodemethod(c, as_method(sc_contextmenu), "contextmenu");
    // Without this method the object would not learn of the changes it attaches itself for in
    // sc_new.
    class_addcodemethod(c, as_method(sc_notify), "notify");
    class_addcodemethod(c, as_method(sc_viewcontrol), "viewcontrol");
    class_addcodemethod(c, as_method(sc_close), "close");
    class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
    // The offset must point to a field that really holds a symbol pointer, as the type name says.
    const t_categoryowner_attribute fields[] = {
        {"results_classname", "symbol", offsetof(t_snippet_categoryowner, results_classname)},
    };
    // The count is taken from the array, so a further attribute needs only another row above.
    categoryowner_addheaderattributes(c, offsetof(t_snippet_categoryowner, head), fields,
                                      sizeof fields / sizeof fields[0]);
    if (categoryowner_register(c, "browser_snippet", sc_new)) sc_class = c;
}
