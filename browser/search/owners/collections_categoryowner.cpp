// SPDX-License-Identifier: GPL-3.0-or-later
/* The collections category owner: one tab per collection (no "All"), listing a plain list's
   files or a saved search's records. It serves its rows itself and asks the file database only
   for the files' kinds, the names bound as values. Main thread. */
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/database/collection_internal.h"
#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/searchops_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_database.h"
#include "zol_fileformat.h"
#include "zol_filekind.h"
#include "zol_string.h"
#include "zol_translation.h"

namespace {

struct CcState {
    std::vector<t_object *> collections;  // owned, made at finalize
    std::vector<t_symbol *> names;        // their names, for the tabs
    std::vector<std::string> files;       // the last query's rows
    std::vector<std::string> folders;
    std::vector<t_symbol *> kinds;
    std::string details;
    t_dictionary *metadata = nullptr;  // the last filter's, owned
    void clearCollections()
    {
        for (t_object *c : collections) object_free(c);
        collections.clear();
        names.clear();
    }
    ~CcState()
    {
        clearCollections();
        if (metadata) object_free(metadata);
    }
};

typedef struct collections_categoryowner {
    t_object ob;
    t_atom_long rowheight;
    t_atom_long detailsheight;
    t_symbol *label;
    t_symbol *description;
    t_symbol *omnistring;
    t_symbol *prefix;
    t_symbol *kind;
    t_categoryowner_scan scan;
    char multiselect;
    CcState *state; /* owned */
} t_collections_categoryowner;

t_class *cc_class = nullptr;

void cc_reset(void *owner)
{
    static_cast<t_collections_categoryowner *>(owner)->state->clearCollections();
}

// A name atom's text: a symbol's, or a string's.
const char *cc_atomtext(t_atom *a)
{
    if (atomisstring(a)) return string_getptr(static_cast<t_string *>(atom_getobj(a)));
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a)->s_name;
    return nullptr;
}

void *cc_finalize(t_collections_categoryowner *x) noexcept
{
    if (x->scan.done) return nullptr;
    CcState &s = *x->state;
    s.clearCollections();
    t_atomarray *names = nullptr;
    if (collection_getallnames(&names, COLLECTION_USER | COLLECTION_PACKAGES) == 0 && names) {
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(names, &ac, &av);
        for (t_atom_long i = 0; i < ac; ++i) {
            const char *name = cc_atomtext(av + i);
            t_object *found = name && name[0] ? collection_find(gensym(name)) : nullptr;
            if (!found) continue;
            try {
                s.collections.push_back(found);
                s.names.push_back(collection_getname(found));
            } catch (...) {
                object_free(found);
            }
        }
        object_free(names);
    }
    x->scan.done = 1;
    return nullptr;
}

void *cc_filtertab(t_collections_categoryowner *x, t_dictionary **d) noexcept
{
    // No "All": the whole tab area is collections.
    if (d)
        *d = categoryowner_categorytabs(x->state->names, CATEGORYOWNER_TABS_MAX + 1, true, &x->ob,
                                        true);
    return nullptr;
}

void *cc_oucdictionary(t_collections_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (!d) return nullptr;
    *d = dictionary_new();
    const std::vector<t_symbol *> &names = x->state->names;
    if (*d && tab >= 0 && static_cast<size_t>(tab) < names.size() && names[tab])
        dictionary_appendstring(*d, gensym("category"), names[tab]->s_name);
    return nullptr;
}

// The kinds the file database records for those file names, in their order (the first record's
// kind per name, the empty symbol without one): one statement per chunk of names, each name a
// bound value; chunks stay under the lowest bound-value limit any SQLite build has.
std::vector<t_symbol *> cc_kinds(const std::vector<std::string> &files)
{
    constexpr size_t chunk = 999;
    std::vector<t_symbol *> kinds(files.size(), gensym(""));
    for (size_t start = 0; start < files.size(); start += chunk) {
        const size_t end = std::min(files.size(), start + chunk);
        std::string sql = "SELECT _filename, _kind FROM _things WHERE _filename IN (?";
        for (size_t k = start + 1; k < end; ++k) sql += ",?";
        sql += ")";
        std::vector<std::string> values(files.begin() + static_cast<std::ptrdiff_t>(start),
                                        files.begin() + static_cast<std::ptrdiff_t>(end));
        t_object *result = nullptr;
        if (search_run(sql, values, &result) != 0 || !result) continue;
        std::unordered_map<std::string, t_symbol *> first;
        const int32_t n = db_result_numrecords(result);
        for (int32_t r = 0; r < n; ++r) {
            const char *name = db_result_string(result, r, 0);
            const char *kind = db_result_string(result, r, 1);
            if (name) first.emplace(name, kind ? gensym(kind) : gensym(""));
        }
        object_free(result);
        for (size_t k = start; k < end; ++k)
            if (auto it = first.find(files[k]); it != first.end()) kinds[k] = it->second;
    }
    return kinds;
}

// The files of one collection, as name and folder pairs.
void cc_files(t_object *collection, std::vector<std::pair<std::string, std::string>> &out)
{
    t_symbol *type = collection_gettype(collection);
    if (type == gensym("filelist")) {
        t_atomarray *contents = collection_getcontents(collection);
        if (!contents) return;
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(contents, &ac, &av);
        for (t_atom_long i = 0; i < ac; ++i)
            if (const char *name = cc_atomtext(av + i)) out.emplace_back(name, "");
        object_free(contents);
    } else if (type == gensym("query")) {
        t_dictionary *found = dictionary_new();
        if (!found) return;
        unibrowser_search_dosearch(search_collectiontext(collection).c_str(), found);
        int32_t ac = 0;
        t_atom *av = nullptr;
        dictionary_getatoms(found, gensym("sqlresult"), &ac, &av);
        for (int32_t i = 0; i < ac; ++i) {
            if (atom_gettype(av + i) != atomtype_obj) continue;
            auto *record = static_cast<t_dictionary *>(atom_getobj(av + i));
            const char *name = categoryowner_metatext(record, "_filename");
            const char *folder = categoryowner_metatext(record, "_path");
            if (name) out.emplace_back(name, folder ? folder : "");
        }
        object_free(found);
    }
}

void *cc_query(t_collections_categoryowner *x, t_symbol *text, t_dictionary *extra,
               const char **sql, t_ownervalues *) noexcept
{
    if (sql) *sql = nullptr;
    CcState &s = *x->state;
    s.files.clear();
    s.folders.clear();
    s.kinds.clear();
    const char *category = categoryowner_metatext(extra, "category");
    if (!category) return nullptr;
    try {
        bool scanned = false;
        for (t_object *c : s.collections)
            if (collection_getname(c) == gensym(category)) scanned = true;
        if (!scanned) return nullptr;
        // The tab stays until the next scan, but a collection removed since lists nothing.
        t_object *live = collection_find(gensym(category));
        if (!live) return nullptr;
        std::vector<std::pair<std::string, std::string>> files;
        try {
            cc_files(live, files);
        } catch (...) {
            object_free(live);
            throw;
        }
        object_free(live);
        const char *typed = text ? text->s_name : "";
        for (const auto &[name, folder] : files) {
            if (!categoryowner_namematches(name.c_str(), typed)) continue;
            s.files.push_back(name);
            s.folders.push_back(folder);
        }
        s.kinds = cc_kinds(s.files);
    } catch (...) {
        s.files.clear();
        s.folders.clear();
        s.kinds.clear();
    }
    return nullptr;
}

void *cc_results(t_collections_categoryowner *x, t_atom_long *count, t_atom_long *fields) noexcept
{
    if (count) *count = static_cast<t_atom_long>(x->state->files.size());
    if (fields) *fields = 2;
    return nullptr;
}

void *cc_nthresult(t_collections_categoryowner *x, t_atom_long i, char **row) noexcept
{
    CcState &s = *x->state;
    if (!row || i < 0 || static_cast<size_t>(i) >= s.files.size()) return nullptr;
    row[0] = s.files[static_cast<size_t>(i)].data();
    row[1] = s.folders[static_cast<size_t>(i)].data();
    return nullptr;
}

void *cc_filter(t_collections_categoryowner *x, t_atom_long i, t_atom_long, char **row,
                t_dictionary *, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    CcState &s = *x->state;
    if (!row || !row[0] || i < 0 || static_cast<size_t>(i) >= s.kinds.size()) {
        if (skip) *skip = 1;
        return nullptr;
    }
    if (display) *display = row[0];
    if (kind) *kind = s.kinds[static_cast<size_t>(i)];
    categoryowner_freshmetadata(s.metadata);
    if (s.metadata) dictionary_appendsym(s.metadata, gensym("path"), gensym(row[1] ? row[1] : ""));
    if (metadata) *metadata = s.metadata;
    return nullptr;
}

void *cc_makedetails(t_collections_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        const char *name = categoryowner_resultsymbol(result, "filename")->s_name;
        t_symbol *kind = nullptr;
        filekind_forsuffix(name, ZOL_FILETYPE_TEXT, &kind);
        if (!kind || !kind->s_name[0]) kind = gensym("file");
        x->kind = kind;
        x->state->details = "<b>" + std::string(name) + "</b><br />" + kind->s_name;
        if (text) *text = x->state->details.c_str();
    } catch (...) {
    }
    return nullptr;
}

void *cc_getname(t_collections_categoryowner *, t_object *browser, t_atom_long index,
                 t_symbol *name, t_symbol **out) noexcept
{
    if (!out) return nullptr;
    *out = name;
    if (!browser) return nullptr;
    auto *result = static_cast<t_dictionary *>(
        object_method(browser, gensym("getnthresult"), reinterpret_cast<void *>(index)));
    if (!result || !object_classname_compare(result, gensym("dictionary"))) return nullptr;
    const char *folder = categoryowner_metatext(categoryowner_metadata(result), "path");
    if (folder && folder[0]) *out = categoryowner_resultsymbol(result, "filename");
    return nullptr;
}

void *cc_notify(t_collections_categoryowner *x, t_symbol *s, t_symbol *msg, void *sender,
                void *data) noexcept
{
    if (collections_categoryowner_notify(&x->ob, s, msg, sender, data))
        categoryowner_collectionchanged(&x->scan, cc_reset, x);
    return nullptr;
}

void *cc_close(t_collections_categoryowner *x) noexcept
{
    categoryowner_closed(&x->scan, cc_reset, x);
    return nullptr;
}

void cc_free(t_collections_categoryowner *x) noexcept
{
    std::unique_ptr<CcState> gone(x->state);
    x->state = nullptr;
}

t_object *cc_new(t_symbol *, t_symbol *) noexcept
{
    auto *x = static_cast<t_collections_categoryowner *>(object_alloc(cc_class));
    if (!x) return nullptr;
    x->state = new (std::nothrow) CcState;
    if (!x->state) {
        object_free(x);
        return nullptr;
    }
    x->rowheight = 20;
    x->detailsheight = 40;
    x->label = gensym_tr("Collections");
    x->description = gensym_tr("collections");
    x->omnistring = x->prefix = x->kind = gensym("");
    x->scan = {};
    x->multiselect = 0;
    categoryowner_attachcollections(&x->ob);
    return &x->ob;
}

}  // namespace

void collections_categoryowner_initclass(void) noexcept
{
    if (cc_class) return;
    t_class *c = class_new("collections_categoryowner", nullptr, as_method(cc_free),
                           sizeof(t_collections_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(categoryowner_nobasequery), "basequery");
    class_addcodemethod(c, as_method(categoryowner_nobaseresult), "baseresult");
    class_addcodemethod(c, as_method(cc_finalize), "finalize");
    class_addcodemethod(c, as_method(cc_filtertab), "filtertab");
    class_addcodemethod(c, as_method(cc_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(cc_query), "query");
    class_addcodemethod(c, as_method(cc_results), "results");
    class_addcodemethod(c, as_method(cc_nthresult), "nthresult");
    class_addcodemethod(c, as_method(cc_filter), "filter");
    class_addcodemethod(c, as_method(cc_makedetails), "makedetails");
    class_addcodemethod(c, as_method(cc_getname), "getname");
    class_addcodemethod(c, as_method(cc_notify), "notify");
    class_addcodemethod(c, as_method(cc_close), "close");
    class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
    const t_categoryowner_attribute fields[] = {
        {"rowheight", "long", offsetof(t_collections_categoryowner, rowheight)},
        {"detailsheight", "long", offsetof(t_collections_categoryowner, detailsheight)},
        {"label", "symbol", offsetof(t_collections_categoryowner, label)},
        {"description", "symbol", offsetof(t_collections_categoryowner, description)},
        {"omnistring", "symbol", offsetof(t_collections_categoryowner, omnistring)},
        {"prefix", "symbol", offsetof(t_collections_categoryowner, prefix)},
        {"kind", "symbol", offsetof(t_collections_categoryowner, kind)},
        {"multiselect", "char", offsetof(t_collections_categoryowner, multiselect)},
    };
    categoryowner_addattributes(c, fields, sizeof fields / sizeof fields[0]);
    if (categoryowner_register(c, "browsecollections", cc_new)) cc_class = c;
}
