// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipping owners of the two patch packages, lorq and fennix: clippings of kind
   "clipping", with the folders holding them as filter tabs; one class each, one shape, told
   apart by a table of their texts. Folder names reach the statements as values. Main thread. */
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {

// What tells the two packages apart.
struct CpPackage {
    const char *classname;
    const char *key;
    const char *label;
    const char *description;
    const char *omnistring;
    const char *prefix;
    const char *basequery;
    const char *query;  // before the clauses
    const char *order;
    bool lorq;          // lq. rows only, three characters off the display, bold details
};

const CpPackage cp_packages[] = {
    {"lorq_categoryowner", "browselorq", "Lorq", "Lorq files", "package:lorq", ".lq",
     "SELECT _path FROM _things WHERE _status = '' AND _kind IS 'clipping' AND _package = 'Lorq' "
     "AND _filename LIKE 'lq.%'",
     "SELECT _filename, _text FROM _things WHERE _status = '' AND _kind IS 'clipping' AND "
     "_package = 'Lorq' ",
     "ORDER BY _filename ASC", true},
    {"fennix_categoryowner", "browsefennix", "Fennix", "fennix", "package:fennix", "",
     "SELECT _path FROM _things WHERE _status = '' AND  _kind IS 'clipping' AND _package = "
     "'fennix'",
     "SELECT _filename, _text FROM _things WHERE _status = '' AND _kind IS 'clipping' AND "
     "_package = 'fennix' ",
     "ORDER BY _filename", false},
};

struct CpState : categoryowner_answers {
    std::set<t_symbol *> scanned;
    std::vector<t_symbol *> categories;  // made at finalize
};

typedef struct clipping_categoryowner {
    t_object ob;
    t_categoryowner_header head;
    char done;
    const CpPackage *package;
    CpState *state; /* owned */
} t_clipping_categoryowner;

t_class *cp_classes[2] = {};

void *cp_basequery(t_clipping_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    if (!sql || n != 0 || x->done) return nullptr;
    try {
        x->state->sql = x->package->basequery;
        *sql = x->state->sql.c_str();
        if (values) values->clear();
    } catch (...) {
    }
    return nullptr;
}

void *cp_baseresult(t_clipping_categoryowner *x, t_atom_long, void *, void *, char **row) noexcept
{
    if (!row || !row[0]) return nullptr;
    const char *slash = std::strrchr(row[0], '/');
    if (!slash) return nullptr;
    try {
        x->state->scanned.insert(gensym(slash + 1));
    } catch (...) {
    }
    return nullptr;
}

void *cp_finalize(t_clipping_categoryowner *x) noexcept
{
    CpState &s = *x->state;
    try {
        s.categories.assign(s.scanned.begin(), s.scanned.end());
        symbolarray_sort(static_cast<t_atom_long>(s.categories.size()), s.categories.data());
    } catch (...) {
    }
    x->done = 1;
    return nullptr;
}

void *cp_filtertab(t_clipping_categoryowner *x, t_dictionary **d) noexcept
{
    if (d)
        *d = categoryowner_categorytabs(x->state->categories, CATEGORYOWNER_TABS_MAX, false,
                                        &x->ob);
    return nullptr;
}

void *cp_oucdictionary(t_clipping_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categoryextra(x->state->categories, tab);
    return nullptr;
}

void *cp_query(t_clipping_categoryowner *x, t_symbol *text, t_dictionary *extra,
               const char **sql, t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    CpState &s = *x->state;
    try {
        s.values.clear();
        s.sql = x->package->query;
        categoryowner_searchclause(s.sql, s.values, "_filename", text ? text->s_name : "",
                                   false);
        if (t_symbol *category = categoryowner_extracategory(extra)) {
            // Beginning the path, or anywhere in it.
            s.sql += "AND (";
            search_likes(s.sql, s.values, "_path", search_escapelike(category->s_name),
                         " ESCAPE '\\' ", {"", "%"});
            s.sql += ") ";
        }
        s.sql += x->package->order;
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

void *cp_filter(t_clipping_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    CpState &s = *x->state;
    if (!row || !row[0] || (x->package->lorq && !std::strstr(row[0], "lq."))) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        std::string shown = row[0];
        if (x->package->lorq) shown.erase(0, shown.size() < 3 ? shown.size() : 3);
        if (const size_t at = shown.find(".zolpat"); at != std::string::npos) shown.erase(at);
        s.display = shown;
        if (display) *display = s.display.c_str();
        if (kind) *kind = gensym("clipping");
        categoryowner_freshmetadata(s.metadata);
        std::string description;
        if (s.metadata && fields > 1 && categoryowner_description(row[1], description))
            dictionary_appendstring(s.metadata, gensym("description"), description.c_str());
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *cp_makedetails(t_clipping_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    CpState &s = *x->state;
    try {
        const char *name = categoryowner_resultsymbol(result, "filename")->s_name;
        const char *description =
            categoryowner_metatext(categoryowner_metadata(result), "description");
        if (x->package->lorq) {
            s.details = description ? description : "<b>" + std::string(name) + "</b><br />";
        } else {
            char stripped[ZOL_PATH_MAX] = {};
            std::strncpy(stripped, name, sizeof stripped - 1);
            const t_fourcc json[] = {ZOL_FILETYPE_JSON};
            fileformat_stripsuffix(stripped, json, 1);
            s.details = "<b>" + std::string(stripped) + "</b>";
            if (description) s.details += " - " + std::string(description);
        }
        if (text) *text = s.details.c_str();
    } catch (...) {
    }
    return nullptr;
}

void cp_free(t_clipping_categoryowner *x) noexcept
{
    std::unique_ptr<CpState> gone(x->state);
    x->state = nullptr;
}

t_object *cp_make(size_t which)
{
    auto *x = categoryowner_alloc<t_clipping_categoryowner, CpState>(cp_classes[which]);
    if (!x) return nullptr;
    const CpPackage &p = cp_packages[which];
    categoryowner_headerinit(&x->head, 60, p.label, p.description, p.omnistring, p.prefix,
                             "patcher", 1);
    x->done = 0;
    x->package = &p;
    return &x->ob;
}

t_object *cp_newlorq(t_symbol *, t_symbol *) noexcept
{
    return cp_make(0);
}

t_object *cp_newfennix(t_symbol *, t_symbol *) noexcept
{
    return cp_make(1);
}

}  // namespace

void clipping_categoryowners_initclass(void) noexcept
{
    // Registered in the order of the owner family: fennix, then lorq.
    const t_categoryowner_maker makers[] = {cp_newlorq, cp_newfennix};
    for (size_t which : {size_t(1), size_t(0)}) {
        if (cp_classes[which]) continue;
        t_class *c = class_new(cp_packages[which].classname, nullptr, as_method(cp_free),
                               sizeof(t_clipping_categoryowner), nullptr, 0);
        if (!c) continue;
        class_addcodemethod(c, as_method(cp_basequery), "basequery");
        class_addcodemethod(c, as_method(cp_baseresult), "baseresult");
        class_addcodemethod(c, as_method(cp_finalize), "finalize");
        class_addcodemethod(c, as_method(cp_filtertab), "filtertab");
        class_addcodemethod(c, as_method(cp_oucdictionary), "ouc_dictionary");
        class_addcodemethod(c, as_method(cp_query), "query");
        class_addcodemethod(c, as_method(cp_filter), "filter");
        class_addcodemethod(c, as_method(cp_makedetails), "makedetails");
        class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
        categoryowner_addheaderattributes(c, offsetof(t_clipping_categoryowner, head), nullptr, 0);
        if (categoryowner_register(c, cp_packages[which].key, makers[which])) cp_classes[which] = c;
    }
}
