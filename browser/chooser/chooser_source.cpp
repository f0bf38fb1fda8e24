// SPDX-License-Identifier: GPL-3.0-or-later
/* The chooser's sources: a folder named by its prefix (found in the loading patcher's
   collective, the current project or along the search path), a collection or a file kind
   searched in the file database. The three exclude each other; each setter clears the others
   and, with autopopulate on, fills the list at once. Populating reports "populate" and the
   number of items added from the rightmost outlet. Main thread. */
#include "browser/chooser/chooser_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/database/collection_internal.h"
#include "browser/search/searchops_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_filekind.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace chooser_source {

// Four characters, padded with blanks, read big-endian.
int32_t type_code(const char *text)
{
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char ch = text[0] && std::strlen(text) > size_t(i) ? text[i] : ' ';
        code = (code << 8) | ch;
    }
    return int32_t(code);
}

bool type_passes(t_chooser *x, int32_t type)
{
    if (x->typecount <= 0) return true;
    for (int32_t i = 0; i < x->typecount; ++i)
        if (x->types[i] == type) return true;
    return false;
}

bool filter_passes(t_chooser *x, const char *name)
{
    const char *filter = x->filtertext->s_name;
    if (!filter[0]) return true;
    if (!filter[1]) return name[0] == filter[0];
    return std::strstr(name, filter) != nullptr;
}

// The separator of a full name: the first of ':', '\' and '/' decides.
char separator_of(const char *name)
{
    const char *at = std::strpbrk(name, ":\\/");
    if (!at) return '/';
    if (*at != ':') return *at;
    return at[1] == '/' || at[1] == '\\' ? at[1] : ':';
}

// The path id of a full folder name, 0 when it names no folder.
int16_t resolve(const char *full)
{
    if (!full[0]) return 0;
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = "";
    if (path_frompathname(full, &path, name) != 0 || name[0]) return 0;
    return path;
}

void resolve_folder(t_chooser *x)
{
    x->folder = resolve(x->prefix->s_name);
    if (!x->folder) return;
    const std::string prefix = x->prefix->s_name;
    const char separator = separator_of(prefix.c_str());
    if (prefix.back() != separator) x->prefix = gensym((prefix + separator).c_str());
}

void append_item(t_chooser *x, std::string item)
{
    CriticalScope hold(x->lock);
    x->list->items.push_back(std::move(item));
}

// Scans folder path (full name folder_name, ending with its separator) at level; the number
// of items added.
int32_t scan(t_chooser *x, int16_t path, const std::string &folder_name, const std::string &below,
             int32_t level)
{
    t_folderlist *listing = path_openfolder(path);
    if (!listing) {
        object_error(&x->box.b_ob, "no folder");
        return 0;
    }
    int32_t n = 0;
    t_fourcc type = 0;
    char name[ZOL_PATH_MAX];
    const char separator = separator_of(folder_name.c_str());
    const int16_t flags = x->typecount > 0 ? ZOL_FOLDERNEXT_SNIFF : 0;
    while (path_foldernextfile(listing, &type, name, flags)) {
        if (name[0] == '.' && !x->showdotfiles) continue;
        const bool folder = type == t_fourcc(type_code("fold"));
        if (type_passes(x, int32_t(type)) && filter_passes(x, name)) {
            append_item(x, level == 0 ? std::string(name) : below + name);
            ++n;
        }
        if (folder && x->depth != 0 && level + 1 <= x->depth) {
            std::string sub = folder_name;
            if (sub.empty() || sub.back() != separator) sub += separator;
            sub += name;
            sub += separator;
            if (const int16_t inner = resolve(sub.c_str()))
                n += scan(x, inner, sub, below + name + separator, level + 1);
        }
    }
    path_closefolder(listing);
    return n;
}

std::string string_at(t_dictionary *row, const char *key, bool &found)
{
    t_atom a;
    found = false;
    if (dictionary_getatom(row, gensym(key), &a) != 0) return {};
    if (atom_gettype(&a) == atomtype_sym) {
        found = true;
        return atom_getsym(&a)->s_name;
    }
    if (atom_gettype(&a) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(&a));
        if (o && object_classname(o) == gensym("string")) {
            found = true;
            return string_getptr(reinterpret_cast<t_string *>(o));
        }
    }
    return {};
}

int32_t real_search(const char *text, t_dictionary *d)
{
    return unibrowser_search_dosearch(text, d);
}

t_chooser_searchcall search_call = real_search;  // main thread

int32_t search(t_chooser *x)
{
    char text[2048];
    chooser_searchtext(x, text, sizeof text);
    t_dictionary *d = dictionary_new();
    if (!d) return 0;
    search_call(text, d);
    {
        CriticalScope hold(x->lock);
        x->list->items.clear();
    }
    int32_t n = 0;
    t_atom *rows = nullptr;
    int32_t ac = 0;
    if (dictionary_getatoms(d, gensym("sqlresult"), &ac, &rows) == 0) {
        for (int32_t i = 0; i < ac && rows; ++i) {
            if (atom_gettype(&rows[i]) != atomtype_obj) continue;
            auto *row = static_cast<t_dictionary *>(atom_getobj(&rows[i]));
            if (!row || object_classname(row) != gensym("dictionary")) continue;
            bool has_name = false, has_path = false, has_type = false;
            const std::string file = string_at(row, "_filename", has_name);
            string_at(row, "_path", has_path);
            const std::string type = string_at(row, "_type", has_type);
            if (!has_name || !has_path || !has_type) continue;
            if (file[0] == '.' && !x->showdotfiles) continue;
            if (!type_passes(x, type_code(type.c_str()))) continue;
            if (!filter_passes(x, file.c_str())) continue;
            append_item(x, file);
            ++n;
        }
    }
    object_free(d);
    return n;
}

t_zol_err set_flag(t_chooser *x, char *field, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const char value = atom_getlong(av) != 0;
    if (value == *field) return ZOL_ERR_NONE;
    *field = value;
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_showdotfiles_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return set_flag(x, &x->showdotfiles, ac, av);
}

t_zol_err chooser_factorycontent_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return set_flag(x, &x->factorycontent, ac, av);
}

t_zol_err chooser_autopopulate_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->autopopulate = atom_getlong(av) != 0;
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_depth_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long depth = atom_getlong(av);
    if (depth < 0 || depth > 1000 || depth == x->depth) return ZOL_ERR_NONE;
    x->depth = int32_t(depth);
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_filtertext_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *text = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                      : gensym("");
    if (text == x->filtertext) return ZOL_ERR_NONE;
    x->filtertext = text;
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_types_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->typecount = 0;
    for (int32_t i = 0; av && i < ac && i < 64; ++i)
        if (atom_gettype(&av[i]) == atomtype_sym)
            x->types[x->typecount++] = type_code(atom_getsym(&av[i])->s_name);
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_types_get(t_chooser *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    const int32_t n = x->typecount;
    if (n == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc_array(n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i) {
        const auto code = uint32_t(x->types[i]);
        char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
        atom_setsym(&(*av)[i], gensym(text));
    }
    *ac = n;
    return ZOL_ERR_NONE;
}

t_symbol *symbol_argument(int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return gensym("");
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    if (atom_gettype(av) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(av));
        if (o && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    return gensym("");
}

void clear_prefix(t_chooser *x)
{
    if (!x->folder) return;
    x->prefix = gensym("");
    x->folder = 0;
}

bool by_name(t_symbol *a, t_symbol *b)
{
    return std::strcmp(a->s_name, b->s_name) < 0;
}

// The empty symbol and then names sorted, as the attribute's choices; only when the number of
// names differs from the last time.
void set_choices(t_chooser *x, const char *attribute, std::vector<t_symbol *> names,
                 int32_t &last)
{
    if (int32_t(names.size()) == last) return;
    last = int32_t(names.size());
    std::sort(names.begin(), names.end(), by_name);
    std::vector<t_atom> atoms(names.size() + 1);
    atom_setsym(&atoms[0], gensym(""));
    for (size_t i = 0; i < names.size(); ++i) atom_setsym(&atoms[i + 1], names[i]);
    class_attr_addattr_atoms(object_class(&x->box.b_ob), attribute, "enumvals", gensym("atom"), 0,
                             int32_t(atoms.size()), atoms.data());
}

int32_t kind_choices = -1;        // main thread
int32_t collection_choices = -1;

void refresh_kind_choices(t_chooser *x)
{
    t_symbol **names = nullptr;
    const int32_t n = filekind_getnames(&names);
    std::vector<t_symbol *> list(names, names + (names ? n : 0));
    if (names) sysmem_freeptr(names);
    set_choices(x, "filekind", std::move(list), kind_choices);
}

void refresh_collection_choices(t_chooser *x)
{
    t_atomarray *names = nullptr;
    std::vector<t_symbol *> list;
    if (collection_getallnames(&names, COLLECTION_USER | COLLECTION_FACTORY |
                                           COLLECTION_PACKAGES) == ZOL_ERR_NONE && names) {
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(names, &n, &atoms);
        for (t_atom_long i = 0; i < n; ++i)
            if (atom_gettype(&atoms[i]) == atomtype_sym) list.push_back(atom_getsym(&atoms[i]));
    }
    if (names) object_free(names);
    set_choices(x, "collection", std::move(list), collection_choices);
}

t_zol_err chooser_collection_get(t_chooser *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    try {
        refresh_collection_choices(x);
    } catch (...) {
    }
    char alloc = 0;
    if (atom_alloc_array(1, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, x->collection);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err chooser_filekind_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    try {
        refresh_kind_choices(x);
    } catch (...) {
    }
    x->filekind = gensym("");
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    t_symbol *kind = symbol_argument(ac, av);
    x->filekind = kind;
    if (kind->s_name[0] && x->collection->s_name[0]) {
        x->collection = gensym("");
        object_attr_touch(x, gensym("collection"));
    }
    clear_prefix(x);
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_collection_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    std::string text;
    if (ac > 0 && av) {
        char *made = nullptr;
        t_atom_long size = 0;
        if (atom_gettext(ac, av, &size, &made, 2) == 0 && made) {
            text = made;
            sysmem_freeptr(made);
        }
    }
    t_symbol *name = gensym(text.c_str());
    if (name == x->collection) return ZOL_ERR_NONE;
    clear_prefix(x);
    if (name->s_name[0] && x->filekind->s_name[0]) {
        x->filekind = gensym("");
        object_attr_touch(x, gensym("filekind"));
    }
    x->collection = name;
    if (x->autopopulate) chooser_populate(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_prefix_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->prefix = gensym("");
    x->folder = 0;
    t_symbol *typed = symbol_argument(ac, av);
    if (!typed->s_name[0]) return ZOL_ERR_NONE;
    char name[ZOL_PATH_MAX];
    std::snprintf(name, sizeof name, "%s", typed->s_name);
    path_normalizename(name);
    x->prefix = gensym(name);
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc folder_type = t_fourcc(type_code("fold"));
    char full[ZOL_PATH_MAX] = "";
    // A full name is its own folder; a bare name is looked for as a folder along the paths.
    if (resolve(name)) {
        std::snprintf(full, sizeof full, "%s", name);
    } else if (locatefile_extended(name, &path, &type, &folder_type, 1) == 0) {
        path_topotentialname(path, name, full, 0);
    }
    if (full[0]) x->prefix = gensym(full);
    resolve_folder(x);
    if (x->folder) {
        x->collection = gensym("");
        if (x->autopopulate) chooser_populate(x);
    }
    return ZOL_ERR_NONE;
}

void add_attr(t_class *c, const char *name, const char *type, int32_t offset, method setter,
              const char *label, const char *style, method getter = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, getter, setter, offset));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    chooser_attrlabel(c, name, label, "Files");
    if (style) class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, style);
}

}  // namespace chooser_source
}  // namespace

void chooser_searchtext(t_chooser *x, char *text, size_t size) noexcept
{
    const bool by_collection = x->collection->s_name[0] != 0;
    const char *name = by_collection ? x->collection->s_name : x->filekind->s_name;
    const bool quote = std::strchr(name, ' ') != nullptr;
    std::snprintf(text, size, "%s:%s%s%s%s", by_collection ? "collection" : "kind",
                  quote ? "\"" : "", name, quote ? "\"" : "",
                  x->factorycontent ? " factory:true" : "");
}

void chooser_setsearchcall(t_chooser_searchcall call) noexcept
{
    chooser_source::search_call = call ? call : chooser_source::real_search;
}

void chooser_populate(t_chooser *x) noexcept
{
    using namespace chooser_source;
    int32_t n = 0;
    try {
        if (!x->collection->s_name[0] && !x->filekind->s_name[0]) {
            {
                CriticalScope hold(x->lock);
                x->list->items.clear();
            }
            chooser_refresh(x);
            if (!x->folder) return;
            n = scan(x, x->folder, x->prefix->s_name, "", 0);
        } else {
            n = search(x);
        }
    } catch (...) {
    }
    chooser_refresh(x);
    t_atom a;
    atom_setlong(&a, n);
    outlet_anything(x->outlets[5], gensym("populate"), 1, &a);
}

void chooser_addsourceattributes(t_class *c) noexcept
{
    using namespace chooser_source;
    add_attr(c, "autopopulate", "char", int32_t(offsetof(t_chooser, autopopulate)),
             as_method(chooser_autopopulate_set), " Auto-Populate", "onoff");
    add_attr(c, "prefix", "symbol", int32_t(offsetof(t_chooser, prefix)),
             as_method(chooser_prefix_set), "Prefix or Folder", "filefolder");
    add_attr(c, "collection", "symbol", int32_t(offsetof(t_chooser, collection)),
             as_method(chooser_collection_set), "Collection Name", "enum",
             as_method(chooser_collection_get));
    add_attr(c, "filekind", "symbol", int32_t(offsetof(t_chooser, filekind)),
             as_method(chooser_filekind_set), "File Kind", "enum");
    add_attr(c, "depth", "long", int32_t(offsetof(t_chooser, depth)),
             as_method(chooser_depth_set), "Folder Depth", nullptr);
    add_attr(c, "showdotfiles", "char", int32_t(offsetof(t_chooser, showdotfiles)),
             as_method(chooser_showdotfiles_set), "Show Dot Files", "onoff");
    add_attr(c, "factorycontent", "char", int32_t(offsetof(t_chooser, factorycontent)),
             as_method(chooser_factorycontent_set), "Include Factory Content", "onoff");
    add_attr(c, "filtertext", "symbol", int32_t(offsetof(t_chooser, filtertext)),
             as_method(chooser_filtertext_set), "Filter Text", "text_onesymbol");
    class_addattr(c, attribute_new("types", gensym("atom"), 0, as_method(chooser_types_get),
                                   as_method(chooser_types_set)));
    class_attr_addattr_parse(c, "types", "save", gensym("long"), 0, "1");
    chooser_attrlabel(c, "types", "File Types", "Files");
    class_attr_addattr_parse(c, "types", "style", gensym("symbol"), 0, "text_large");
}
