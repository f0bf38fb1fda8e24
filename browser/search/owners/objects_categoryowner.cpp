// SPDX-License-Identifier: GPL-3.0-or-later
/* The objects category owner: object classes of the file database, with the packages that
   provide them as filter tabs and each package's tags as a sub-menu, built once from two base
   scans (the packages, then each package's tags). A check box shows or hides the math
   operators; the details name the object, whose help or reference page it can open. Package,
   tag and search texts reach the statements as values only. Main thread. */
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_translation.h"

namespace {

// One package tab with its sub-menu. The map is ordered by symbol address, which means nothing to
// a reader, so sorted holds the same keys in display order and also fixes the sub-menu numbers.
struct OcPackage {
    t_symbol *name;
    std::map<t_symbol *, t_symbol *> subcategories;  // shown name -> full tag
    std::vector<t_symbol *> sorted;                  // made at finalize
};

// Two numberings live here. Base query n belongs to scanned[n - 1], while tab n belongs to
// packages[n - 1]. They differ when a name was scanned twice: with scanned a, b, a, query 3 leads
// through table to entry 0, not to a third package.
struct OcState : categoryowner_answers {
    std::vector<t_symbol *> scanned;  // package names of base query 0, until finalize
    std::vector<OcPackage> packages;
    std::map<t_symbol *, size_t> table;  // package name -> entry
    bool made = false;                   // entries made from scanned
};

typedef struct objects_categoryowner {
    t_object ob;
    t_atom_long rowheight;
    t_atom_long detailsheight;
    t_symbol *label;
    t_symbol *description;
    t_symbol *omnistring;
    t_symbol *kind;
    t_symbol *rolename;
    // Stays null until oc_finalize. oc_filtertab hands out this very pointer, while oc_free
    // releases it.
    t_dictionary *filtertab;  /* owned; built at finalize */
    OcState *state;           /* owned */
    t_categoryowner_option option;
    // Written by oc_makedetails and read by oc_help and oc_ref, which get no object name of their
    // own.
    t_symbol *lastshown;
    // Separates the two phases: before it is set only the base scans work, afterwards the
    // sub-menus and package tabs answer.
    char finalized;
    char operators;
    char multiselect;
} t_objects_categoryowner;

t_class *oc_class = nullptr;

// Shared by both base scans, so that the tags are gathered from the same set of objects as the
// package names. Callers append a further AND or a GROUP BY.
const char *const oc_where =
    "FROM _things WHERE _status = '' AND _kind = 'object' AND (_type IS NULL OR  _type = "
    "'zx64')";

t_symbol *oc_all()
{
    // oc_query recognises the "All" choice by comparing symbol pointers, so each place that writes
    // or tests it goes through this function.
    return gensym_tr("All");
}

void oc_makeentries(t_objects_categoryowner *x)
{
    OcState &s = *x->state;
    // Called for each tag row and again from oc_finalize; the flag makes only the first call
    // count. It needs the complete list of names, so it runs only after base query 0 has delivered
    // its rows. The call in oc_finalize covers a scan without any tag row.
    if (s.made) return;
    s.made = true;
    for (t_symbol *name : s.scanned) {
        // A repeated name keeps its first entry, and the tags of both its scans end up there.
        if (s.table.count(name)) continue;  // one entry per name
        s.table[name] = s.packages.size();
        s.packages.push_back({name, {}, {}});
    }
}

// Splits tags at commas (blanks and further commas after one skipped) into subcategories.
void oc_addtags(OcPackage &p, const char *tags)
{
    // Many tags repeat the package name, which the sub-menu already implies. In package "geo" the
    // list "geo matrix, video" gives the shown names "Matrix" and "Video", mapped to the full tags
    // "geo matrix" and "video".
    const size_t prefix = std::strlen(p.name->s_name);
    const char *t = tags;
    while (*t) {
        const char *end = std::strchr(t, ',');
        if (!end) end = t + std::strlen(t);
        // A tag is kept to 255 characters.
        std::string tag(t, static_cast<size_t>(end - t) < 255 ? end - t : 255);
        // Moving to the end and then over commas and blanks guarantees progress even for an empty
        // tag, as in ",,video". Blanks before a comma are not removed and stay part of the tag.
        t = end;
        while (*t == ',' || std::isspace(static_cast<unsigned char>(*t))) ++t;
        if (tag.empty()) continue;
        std::string shown = tag;
        if (prefix && shown.compare(0, prefix, p.name->s_name) == 0) {
            shown.erase(0, prefix);
            // Removes the blanks that followed the package name. If nothing but blanks is left,
            // the whole text is erased, and the next test drops it: a tag that equals the package
            // name gets no sub-menu entry.
            shown.erase(0, shown.find_first_not_of(' ') == std::string::npos
                               ? shown.size()
                               : shown.find_first_not_of(' '));
        }
        if (shown.empty()) continue;
        // The capital makes "video" and "Video" one entry.
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
        t_symbol *key = gensym(shown.c_str());
        // The first full tag for a shown name wins. If "geo video" came before "video", choosing
        // "Video" searches for "geo video".
        if (!p.subcategories.count(key)) p.subcategories[key] = gensym(tag.c_str());
    }
}

void *oc_basequery(t_objects_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    // No statement is offered after finalizing, when the scanned names are gone.
    if (!sql || x->finalized || n < 0) return nullptr;
    OcState &s = *x->state;
    try {
        s.values.clear();
        if (n == 0) {
            // Grouping by the lower-case name yields one row for spellings that differ only in
            // case.
            s.sql = std::string("SELECT DISTINCT _package ") + oc_where +
                    " GROUP BY LOWER(_package)";
        } else if (static_cast<size_t>(n) <= s.scanned.size()) {
            // Queries 1 to scanned.size() fetch the tags of one package each. With two names
            // stored, n = 1 and n = 2 give a statement, while n = 3 returns below with *sql
            // untouched.
            s.sql = std::string("SELECT _tags ") + oc_where + " AND _package = ?";
            s.values.push_back(s.scanned[static_cast<size_t>(n - 1)]->s_name);
        } else {
            return nullptr;
        }
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

void *oc_baseresult(t_objects_categoryowner *x, t_atom_long n, void *, void *, char **row) noexcept
{
    if (!row || x->finalized) return nullptr;
    OcState &s = *x->state;
    try {
        if (n == 0) {
            // Names that are empty or equal to the test package are not stored, so they use up no
            // query number and get no tab.
            if (row[0] && row[0][0] && std::strcmp(row[0], "testpackage") != 0)
                s.scanned.push_back(gensym(row[0]));
            return nullptr;
        }
        oc_makeentries(x);
        // A negative n becomes a huge unsigned number in this comparison and is rejected together
        // with numbers past the end.
        if (static_cast<size_t>(n) > s.scanned.size() || !row[0]) return nullptr;
        auto entry = s.table.find(s.scanned[static_cast<size_t>(n - 1)]);
        if (entry != s.table.end()) oc_addtags(s.packages[entry->second], row[0]);
    } catch (...) {
    }
    return nullptr;
}

void *oc_finalize(t_objects_categoryowner *x) noexcept
{
    if (x->finalized) return nullptr;
    OcState &s = *x->state;
    try {
        oc_makeentries(x);
        // "All" comes first, which is why package tabs are numbered from 1 and the lookups
        // subtract 1.
        std::vector<t_dictionary *> tabs{categoryowner_tab(oc_all())};
        for (OcPackage &p : s.packages) {
            p.sorted.clear();
            for (auto &sub : p.subcategories) p.sorted.push_back(sub.first);
            // The order made here is final: the menu texts, oc_submenucount and oc_oucdictionary
            // all use it.
            symbolarray_sort(static_cast<t_atom_long>(p.sorted.size()), p.sorted.data());
            t_dictionary *tab = categoryowner_tab(p.name);
            if (!tab) continue;
            // One slot more than there are tags, because "All" takes slot 0. Sub-menu entry k is
            // therefore sorted[k - 1].
            std::vector<t_atom> names(p.sorted.size() + 1);
            atom_setsym(&names[0], oc_all());
            for (size_t i = 0; i < p.sorted.size(); ++i) atom_setsym(&names[i + 1], p.sorted[i]);
            dictionary_appendatoms(tab, gensym("subcategories"),
                                   static_cast<int32_t>(names.size()), names.data());
            tabs.push_back(tab);
        }
        // Removes a first tab that could not be made; failed package tabs were already left out in
        // the loop.
        std::erase(tabs, nullptr);
        if (x->filtertab) object_free(x->filtertab);
        x->filtertab = categoryowner_tabs(tabs);
        // The names served only to number the base queries. The packages and the table stay, since
        // oc_query still needs them to turn shown names into tags.
        s.scanned.clear();
        s.scanned.shrink_to_fit();
    } catch (...) {
    }
    // Set outside the try block, so the scan phase ends even if building the tabs threw.
    x->finalized = 1;
    return nullptr;
}

void *oc_filtertab(t_objects_categoryowner *x, t_dictionary **d) noexcept
{
    if (d) *d = x->filtertab;
    return nullptr;
}

// Counts the tags without the "All" entry: a package with three tags reports 3, though its menu
// lists four names. Tab 0, unknown tabs and calls before finalizing report 0.
void *oc_submenucount(t_objects_categoryowner *x, t_atom_long tab, t_atom_long *count) noexcept
{
    if (!count) return nullptr;
    const std::vector<OcPackage> &p = x->state->packages;
    *count = x->finalized && tab >= 1 && static_cast<size_t>(tab) <= p.size()
                 ? static_cast<t_atom_long>(p[static_cast<size_t>(tab - 1)].sorted.size())
                 : 0;
    return nullptr;
}

void *oc_oucdictionary(t_objects_categoryowner *x, t_atom_long tab, t_atom_long sub,
                       t_dictionary **d) noexcept
{
    if (!d) return nullptr;
    *d = nullptr;
    const std::vector<OcPackage> &p = x->state->packages;
    // The "All" tab carries a category but no subcategory, and it works even before finalizing
    // because it needs no package.
    if (tab == 0) {
        *d = dictionary_new();
        if (*d) dictionary_appendsym(*d, gensym("category"), oc_all());
        return nullptr;
    }
    if (!x->finalized || tab < 0 || static_cast<size_t>(tab) > p.size()) return nullptr;
    const OcPackage &entry = p[static_cast<size_t>(tab - 1)];
    // sub may equal the number of tags, as entry 0 is "All". With two tags, 0, 1 and 2 are valid:
    // tab 2 with sub 1 gives packages[1] and its sorted[0].
    if (sub < 0 || static_cast<size_t>(sub) > entry.sorted.size()) return nullptr;
    *d = dictionary_new();
    if (!*d) return nullptr;
    dictionary_appendsym(*d, gensym("category"), entry.name);
    dictionary_appendsym(*d, gensym("subcategory"),
                         sub == 0 ? oc_all() : entry.sorted[static_cast<size_t>(sub - 1)]);
    return nullptr;
}

// The full tag of a package's subcategory; the name itself when the package lacks it.
t_symbol *oc_fulltag(t_objects_categoryowner *x, t_symbol *category, t_symbol *sub)
{
    OcState &s = *x->state;
    // With no packages there is nothing to look up, and the index below would have no element to
    // refer to.
    if (s.packages.empty()) return sub;
    auto entry = s.table.find(category);
    const OcPackage &p = s.packages[entry == s.table.end() ? 0 : entry->second];
    auto found = p.subcategories.find(sub);
    return found == p.subcategories.end() ? sub : found->second;
}

void *oc_query(t_objects_categoryowner *x, t_symbol *text, t_dictionary *extra, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    OcState &s = *x->state;
    try {
        s.values.clear();
        t_symbol *category = nullptr;
        t_symbol *sub = nullptr;
        if (extra) {
            dictionary_getsym(extra, gensym("category"), &category);
            dictionary_getsym(extra, gensym("subcategory"), &sub);
        }
        // Each condition appends its text and its values in the same step. The values are bound by
        // position, so moving one without the other would bind a package name to a search or tag
        // pattern.
        std::string where;
        // A missing, empty or "All" category adds no condition.
        if (category && category->s_name[0] && category != oc_all()) {
            where += "AND _package = ? ";
            s.values.push_back(category->s_name);
        }
        // Unlike the package and tag conditions, this is called for each query; an absent search
        // text is passed as an empty string.
        categoryowner_searchclause(where, s.values, "_name", text ? text->s_name : "", true);
        if (sub && sub->s_name[0] && sub != oc_all()) {
            // First in the list, or after a comma with or without a blank.
            const std::string tag = search_escapelike(oc_fulltag(x, category, sub)->s_name);
            where += "AND (";
            search_likes(where, s.values, "_tags", tag, " ESCAPE '\\' ", {"", "%,", "%, "});
            where += ") ";
        }
        // Leaves out objects having a tag that begins with Operator or Math, at the start of the
        // list or after a comma with or without a blank. "Video, Math" is left out, while "Video,
        // Aftermath" passes. The patterns are fixed text and add no values.
        if (!x->operators)
            where += "AND (_tags NOT LIKE 'Operator%' AND _tags NOT LIKE '%,Operator%' AND "
                     "_tags NOT LIKE '%, Operator%' AND _tags NOT LIKE 'Math%' AND _tags NOT "
                     "LIKE '%,Math%' AND _tags NOT LIKE '%, Math%') ";
        // The fragments added above end with a blank, which keeps ORDER BY apart from the last
        // condition. The single column _name is what oc_filter reads as row[0].
        s.sql = "SELECT _name FROM _things WHERE _kind = 'object' AND (_type IS NULL OR _type = "
                "'zx64') AND _status = '' " +
                where + "ORDER BY _name";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

void *oc_filter(t_objects_categoryowner *x, t_atom_long, t_atom_long, char **row, t_dictionary *,
                const char **display, char *skip, t_dictionary **, t_symbol **kind) noexcept
{
    // Only the name is checked here, because package and tag were already applied in the
    // statement.
    if (!row || !row[0]) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        // Copied into the state so that the pointer handed out does not depend on the row.
        x->state->display = row[0];
        if (display) *display = x->state->display.c_str();
        if (kind) *kind = gensym("object");
    } catch (...) {
        if (skip) *skip = 1;
    }
    return nullptr;
}

std::string oc_markup(const char *text)
{
    std::string out;
    // Works character by character on the source, so the ampersands it writes itself are not
    // escaped again.
    for (const char *p = text; *p; ++p) {
        if (*p == '<') out += "&lt;";
        else if (*p == '>') out += "&gt;";
        else if (*p == '&') out += "&amp;";
        else out += *p;
    }
    return out;
}

void *oc_makedetails(t_objects_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    OcState &s = *x->state;
    try {
        t_atom a;
        s.details.clear();
        // Without a symbol under "filename" the details become empty, but lastshown keeps the
        // previous object, which help and reference then still open.
        if (result && dictionary_getatom(result, gensym("filename"), &a) == 0 &&
            atom_gettype(&a) == atomtype_sym) {
            x->lastshown = atom_getsym(&a);
            s.details = "<b>" + oc_markup(x->lastshown->s_name) + "</b> - ";
        }
        if (text) *text = s.details.c_str();
    } catch (...) {
    }
    return nullptr;
}

void oc_help(t_objects_categoryowner *x) noexcept
{
    // Does nothing until details have been shown once, as lastshown starts out null.
    if (x->lastshown && x->lastshown->s_name[0]) classname_openhelp(x->lastshown->s_name);
}

void oc_ref(t_objects_categoryowner *x) noexcept
{
    if (x->lastshown && x->lastshown->s_name[0]) classname_openrefpage(x->lastshown->s_name);
}

void *oc_optionlayout(t_objects_categoryowner *x, t_object *client, t_object *patcher, void *,
                      t_rect *rect) noexcept
{
    categoryowner_optionlayout(&x->option, &x->ob, client, patcher, rect, {5, 2, 24, 24},
                               {23, 2, 115, 24}, "Show Math Operators", x->operators);
    return nullptr;
}

void *oc_notify(t_objects_categoryowner *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    char value = 0;
    // False means the message was not a change of this check box, and nothing is touched.
    if (!categoryowner_optionvalue(&x->option, msg, sender, &value)) return nullptr;
    // Must be stored before the client is asked to send its query again, because oc_query reads
    // the flag while building the statement. The value lives only in this object: a new owner
    // starts with the operators hidden.
    x->operators = value;
    if (x->option.client) object_method(x->option.client, gensym("sendquery"));
    return nullptr;
}

void *oc_close(t_objects_categoryowner *x) noexcept
{
    // oc_free releases the option as well, which covers an owner that is freed without having been
    // closed.
    categoryowner_optionfree(&x->option, &x->ob);
    return nullptr;
}

void oc_free(t_objects_categoryowner *x) noexcept
{
    cpost("objects_categoryowner_free\n");
    categoryowner_optionfree(&x->option, &x->ob);
    if (x->filtertab) object_free(x->filtertab);
    x->filtertab = nullptr;
    // Takes over the state and deletes it on leaving the function, when x->state is already null.
    std::unique_ptr<OcState> gone(x->state);
    x->state = nullptr;
}

t_object *oc_new(t_symbol *, t_symbol *) noexcept
{
    // The state comes with the allocation. The fields set below include the null filtertab, which
    // oc_finalize and oc_free test before freeing, and finalized = 0, without which no base scan
    // would run.
    auto *x = categoryowner_alloc<t_objects_categoryowner, OcState>(oc_class);
    if (!x) return nullptr;
    x->rowheight = 22;
    x->detailsheight = 60;
    x->label = gensym_tr("Objects");
    x->description = gensym_tr("objects");
    x->omnistring = gensym("kind:object factory:true");
    x->kind = gensym("object");
    x->rolename = gensym("object");
    x->filtertab = nullptr;
    x->option = {};
    x->lastshown = nullptr;
    x->finalized = 0;
    x->operators = 0;
    x->multiselect = 0;
    return &x->ob;
}

}  // namespace

t_categoryowner_option *objects_categoryowner_option(t_object *x) noexcept
{
    // The cast is valid because ob is the first member, and it is reached only when the class
    // matches.
    return x && oc_class && object_class(x) == oc_class
               ? &reinterpret_cast<t_objects_categoryowner *>(x)->option
               : nullptr;
}

void objects_categoryowner_initclass(void) noexcept
{
    if (oc_class) return;
    t_class *c = class_new("objects_categoryowner", nullptr, as_method(oc_free),
                           sizeof(t_objects_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(oc_basequery), "basequery");
    class_addcodemethod(c, as_method(oc_baseresult), "baseresult");
    class_addcodemethod(c, as_method(oc_finalize), "finalize");
    class_addcodemethod(c, as_method(oc_filtertab), "filtertab");
    class_addcodemethod(c, as_method(oc_submenucount), "submenucount");
    class_addcodemethod(c, as_method(oc_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(oc_query), "query");
    class_addcodemethod(c, as_method(oc_filter), "filter");
    class_addcodemethod(c, as_method(oc_makedetails), "makedetails");
    class_addcodemethod(c, as_method(oc_optionlayout), "option_layout");
    class_addcodemethod(c, as_method(oc_notify), "notify");
    class_addcodemethod(c, as_method(oc_close), "close");
    class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
    // help and ref are added as ordinary messages without arguments; they act on the object last
    // shown in the details.
    class_addmethod(c, as_method(oc_help), "help", 0);
    class_addmethod(c, as_method(oc_ref), "ref", 0);
    const struct {
        const char *name;
        const char *type;
        long offset;
    } fields[] = {
        {"rowheight", "long", offsetof(t_objects_categoryowner, rowheight)},
        {"detailsheight", "long", offsetof(t_objects_categoryowner, detailsheight)},
        {"label", "symbol", offsetof(t_objects_categoryowner, label)},
        {"description", "symbol", offsetof(t_objects_categoryowner, description)},
        {"omnistring", "symbol", offsetof(t_objects_categoryowner, omnistring)},
        {"kind", "symbol", offsetof(t_objects_categoryowner, kind)},
        {"rolename", "symbol", offsetof(t_objects_categoryowner, rolename)},
        {"operators", "char", offsetof(t_objects_categoryowner, operators)},
        {"multiselect", "char", offsetof(t_objects_categoryowner, multiselect)},
    };
    // Each attribute reads its field directly at the given offset, so the type named in the table
    // has to match the field's type in the struct.
    for (const auto &f : fields)
        class_addattr(c, attr_offset_new(f.name, gensym(f.type), 0, nullptr, nullptr,
                                         static_cast<int32_t>(f.offset)));
    class_attr_addattr_parse(c, "operators", "label", gensym("symbol"), 0,
                             mayquote(str_tr("Show Math Operators")));
    // On failure oc_class stays null and no factory is added, so no owner of this class can be
    // requested by name.
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    oc_class = c;
    // Comes after oc_class is set, because oc_new allocates from it.
    categoryowner_addfactory(gensym("browser_objects"), oc_new);
}
