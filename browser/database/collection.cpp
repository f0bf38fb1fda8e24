// SPDX-License-Identifier: GPL-3.0-or-later
/* Collections and lists of them, their dictionary and file forms, and the calls that read,
   write, rename, delete and list the collection files. A name becomes a file name, so one that
   could leave the folder (a separator, "..") or is empty is refused. Main thread. */
#include "browser/database/collection_internal.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "browser/search/searchops_internal.h"
#include "kernel/files/paths/specialfolders.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Keeps named file lists, queries and containers of them as objects, and converts them between the
// object, a dictionary and a .zolcoll file. Reading goes from dictionary_read through
// collection_fromdictionary to collection_new, where zc_keep decides what each content atom
// becomes; writing goes back through collection_todictionary. A list object owns several
// collections and serves files that hold many at once, such as the factory content. The calls near
// the end work on whole folders and report changes through the manager object. collections_init
// has to run before an object is made; collection_new and collectionlist_fromdictionary see to
// that themselves.
template <class T> t_object *zc_asobject(T *p)
{
    return reinterpret_cast<t_object *>(p);
}

// A collection that collection_new has handed out has a contents vector and a name that is not
// empty, and the functions below rely on both without testing them.
struct t_zcollection {
    t_object ob;
    t_symbol *name;
    int32_t type;
    std::vector<t_atom> *contents;  // owned, with the objects its atoms hold
};

struct t_zcollectionlist {
    t_object ob;
    std::vector<t_object *> *items;  // owned collections
};

// Set by collections_init. zc_class doubles as the sign that init has run, and the checked casts
// below answer null while the classes are still null.
t_class *zc_class = nullptr;
t_class *zc_list_class = nullptr;
t_class *zc_manager_class = nullptr;
t_object *zc_manager = nullptr;

// A checked cast for objects that come from outside: what is not exactly of the collection class
// gives null, which lets the public calls answer null for a foreign object.
t_zcollection *zc_as(t_object *x)
{
    return x && zc_class && object_class(x) == zc_class ? reinterpret_cast<t_zcollection *>(x)
                                                         : nullptr;
}

t_zcollectionlist *zc_aslist(t_object *x)
{
    return x && zc_list_class && object_class(x) == zc_list_class
               ? reinterpret_cast<t_zcollectionlist *>(x)
               : nullptr;
}

// Frees what zc_keep made, string copies and nested collections, the latter running this again for
// their own contents. The null test covers a collection whose vector was never made.
void zc_free(t_zcollection *x) noexcept
{
    if (!x->contents) return;
    for (t_atom &a : *x->contents)
        if (atom_gettype(&a) == atomtype_obj && atom_getobj(&a))
            object_free(static_cast<t_object *>(atom_getobj(&a)));
    delete x->contents;
    x->contents = nullptr;
}

void zc_list_free(t_zcollectionlist *x) noexcept
{
    if (!x->items) return;
    for (t_object *c : *x->items) object_free(c);
    delete x->items;
    x->items = nullptr;
}

// The type as the dictionaries spell it; zc_typeof reads it back. A value outside the three known
// types is written as unknown and comes back as COLLECTION_UNKNOWN.
t_symbol *zc_typename(int32_t type)
{
    switch (type) {
    case COLLECTION_CONTAINER: return gensym("container");
    case COLLECTION_FILELIST: return gensym("filelist");
    case COLLECTION_QUERY: return gensym("query");
    default: return gensym("unknown");
    }
}

int32_t zc_typeof(t_symbol *s)
{
    if (s == gensym("container")) return COLLECTION_CONTAINER;
    if (s == gensym("filelist")) return COLLECTION_FILELIST;
    if (s == gensym("query")) return COLLECTION_QUERY;
    return COLLECTION_UNKNOWN;
}

t_object *collection_new(t_symbol *name, int32_t type, t_atom_long ac, const t_atom *av);

// One content atom as the collection keeps it; false for one it leaves out.
bool zc_keep(int32_t type, const t_atom *a, t_atom *out)
{
    if (atom_gettype(a) != atomtype_obj) {
        *out = *a;
        return true;
    }
    auto *o = static_cast<t_object *>(atom_getobj(a));
    if (!o) return false;
    // Cloned because the original stays with whoever owns the atom, often a dictionary that is
    // freed soon after.
    if (atomisstring(a)) {
        auto *copy = static_cast<t_object *>(object_clone(o));
        if (!copy) return false;
        atom_setobj(out, copy);
        return true;
    }
    // Only a container may nest, so a dictionary inside a filelist or query is left out. The
    // nested one goes through collection_fromdictionary, which comes back here for each level
    // below.
    if (atomisdictionary(a) && type == COLLECTION_CONTAINER) {
        t_object *nested = collection_fromdictionary(reinterpret_cast<t_dictionary *>(o));
        if (!nested) return false;
        atom_setobj(out, nested);
        return true;
    }
    // Other objects are left out, finished collection objects included: nesting is accepted in
    // dictionary form alone.
    return false;
}

// Makes a collection from borrowed atoms: av stays the caller's, and zc_keep copies what is kept.
// Atoms it refuses are dropped without an error, so the contents may end up shorter than ac.
t_object *collection_new(t_symbol *name, int32_t type, t_atom_long ac, const t_atom *av)
{
    if (!name || name == gensym("")) return nullptr;
    collections_init();
    auto *x = static_cast<t_zcollection *>(object_alloc(zc_class));
    if (!x) return nullptr;
    x->name = name;
    x->type = type;
    try {
        x->contents = new std::vector<t_atom>();
        for (t_atom_long i = 0; i < ac; ++i) {
            t_atom kept{};
            if (zc_keep(type, av + i, &kept)) x->contents->push_back(kept);
        }
    } catch (...) {
        // Ends in zc_free, which releases the atoms kept so far.
        object_free(x);
        return nullptr;
    }
    return zc_asobject(x);
}

// The content atoms as a dictionary holds them: nested collections as their own form.
void zc_contentatoms(t_zcollection *x, std::vector<t_atom> &out)
{
    // Objects put into out are new and belong to the caller, who passes them to an array that owns
    // them; the collection's own objects are not shared.
    for (const t_atom &a : *x->contents) {
        t_atom copy = a;
        if (atom_gettype(&a) == atomtype_obj) {
            auto *o = static_cast<t_object *>(atom_getobj(&a));
            if (zc_as(o)) atom_setobj(&copy, collection_todictionary(o));
            else atom_setobj(&copy, object_clone(o));
            // A copy that could not be made is left out, so no atom with a null object reaches the
            // dictionary.
            if (!atom_getobj(&copy)) continue;
        }
        out.push_back(copy);
    }
}

void *zc_method_getname(t_zcollection *x) noexcept { return x->name; }
void *zc_method_gettype(t_zcollection *x) noexcept { return zc_typename(x->type); }
void *zc_method_getcontents(t_zcollection *x) noexcept { return collection_getcontents(zc_asobject(x)); }
// Containers are refused because their contents are collection objects, which zc_keep drops: the
// clone would lose everything nested in it.
void *zc_method_clone(t_zcollection *x) noexcept
{
    if (x->type != COLLECTION_FILELIST && x->type != COLLECTION_QUERY) return nullptr;
    try {
        std::vector<t_atom> atoms(*x->contents);
        return collection_new(x->name, x->type, static_cast<t_atom_long>(atoms.size()), atoms.data());
    } catch (...) {
        return nullptr;
    }
}

// "%s%s%s" paths of a container's descendants, or the collection's own name.
void zc_names(t_object *c, const std::string &parent, std::vector<t_symbol *> &out)
{
    t_zcollection *x = zc_as(c);
    if (!x) return;
    // A container drums that holds a filelist kicks yields drums/kicks. The container itself is
    // not listed, and an empty one adds nothing.
    const std::string mine = parent.empty() ? x->name->s_name : parent + "/" + x->name->s_name;
    if (x->type != COLLECTION_CONTAINER) {
        out.push_back(gensym(mine.substr(0, 2047).c_str()));
        return;
    }
    for (const t_atom &a : *x->contents)
        if (atom_gettype(&a) == atomtype_obj) zc_names(static_cast<t_object *>(atom_getobj(&a)), mine, out);
}

// Finds a collection by the path zc_names gives it, depth first, and returns the first match,
// which still belongs to its list. Containers are searched but not returned, so asking for drums
// finds nothing when drums is a container.
t_object *zc_named(t_object *c, const std::string &parent, t_symbol *wanted, bool top)
{
    t_zcollection *x = zc_as(c);
    if (!x) return nullptr;
    if (x->type != COLLECTION_CONTAINER) {
        // At the top the name is compared as a symbol, without a parent. Below, the path is built
        // first: parent drums and name kicks make drums/kicks, which is compared by its text.
        if (top) return x->name == wanted ? c : nullptr;
        return parent + "/" + x->name->s_name == wanted->s_name ? c : nullptr;
    }
    const std::string mine = parent.empty() ? x->name->s_name : parent + "/" + x->name->s_name;
    for (const t_atom &a : *x->contents) {
        if (atom_gettype(&a) != atomtype_obj) continue;
        if (t_object *found = zc_named(static_cast<t_object *>(atom_getobj(&a)), mine, wanted,
                                       false))
            return found;
    }
    return nullptr;
}

// Two dots are refused anywhere in the name, so a..b fails as well as a bare pair. Null fails too,
// and each refusal is reported as an error.
bool zc_nameok(const char *name)
{
    if (!name || !name[0] || std::strchr(name, '/') || std::strchr(name, '\\') ||
        std::strstr(name, "..")) {
        error("collection: the name \"%s\" cannot be a file name", name ? name : "");
        return false;
    }
    return true;
}

std::string zc_filename(const char *name) { return std::string(name) + ".zolcoll"; }

// Tells whoever listens to the manager, with the collection's name as data. The calls below send
// it only after the file operation has succeeded.
void zc_tell(const char *message, t_symbol *name)
{
    if (zc_manager) object_notify(zc_manager, gensym(message), name);
}

// The names of the ".zolcoll" files of a folder.
void zc_foldernames(int16_t folder, std::vector<t_symbol *> &out)
{
    // Folder 0 stands for no folder and gives no names, so callers can pass on the result of
    // collection_userfolder untested.
    t_folderlist *listing = folder ? path_openfolder(folder) : nullptr;
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        // Cuts the suffix off in place: kicks.zolcoll becomes kicks, and a file named just
        // .zolcoll leaves an empty name that is skipped.
        if (char *at = std::strstr(name, ".zolcoll")) {
            *at = '\0';
            if (name[0]) out.push_back(gensym(name));
        }
    }
    path_closefolder(listing);
}

// An exception ends here as an empty list, because collection_find and collection_getall are
// noexcept and call this with no handler of their own.
std::vector<int16_t> zc_packagefolders()
{
    try {
        return packages_createsubpathlist("collections");
    } catch (...) {
        return {};
    }
}

t_object *zc_factorylist()
{
    const int16_t folder = collection_factoryfolder();
    t_object *list = nullptr;
    if (folder) collectionlist_read("factory_content.json", folder, &list);
    return list;
}

void zc_appendnames(t_atomarray **names, const std::vector<t_symbol *> &found)
{
    for (t_symbol *s : found) {
        // The array is made with the first name, so names that stay null tell
        // collection_getallnames that there is nothing to return.
        if (!*names) *names = atomarray_new(0, nullptr);
        if (!*names) return;
        t_atom a;
        atom_setsym(&a, s);
        atomarray_appendatom(*names, &a);
    }
}

// Appends the dictionary of each file as it was read, without making a collection of it. A file
// that cannot be read is passed over. into has to own its objects, since nothing here frees the
// dictionaries.
void zc_readfolder(int16_t folder, t_atomarray *into)
{
    std::vector<t_symbol *> names;
    zc_foldernames(folder, names);
    for (t_symbol *n : names) {
        t_dictionary *d = nullptr;
        if (dictionary_read(zc_filename(n->s_name).c_str(), folder, &d) != 0 || !d) continue;
        t_atom a;
        atom_setobj(&a, d);
        atomarray_appendatom(into, &a);
    }
}

// The list's messages, as code sends them.
void *zc_list_getsize(t_object *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(collectionlist_getsize(x)));
}
void *zc_list_getindex(t_object *x, t_atom_long i) noexcept { return collectionlist_getindex(x, i); }
void *zc_list_getnamed(t_object *x, t_symbol *s) noexcept { return collectionlist_getnamed(x, s); }
void *zc_list_write(t_object *x, const char *name, t_ptr_int path) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        collectionlist_write(x, name, static_cast<int16_t>(path))));
}
void *zc_list_todictionary(t_object *x) noexcept { return collectionlist_todictionary(x); }
void *zc_list_getnames(t_object *x, t_atom_long *count, t_symbol ***names) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(collectionlist_getnames(x, count, names)));
}

// The names in a new block for the caller.
bool zc_giveblock(const std::vector<t_symbol *> &found, t_atom_long *count, t_symbol ***names)
{
    *names = reinterpret_cast<t_symbol **>(
        sysmem_newptr(static_cast<t_ptr_size>(found.size() * sizeof(t_symbol *))));
    // Both callers test for an empty found before they call and give that case a result of their
    // own. count is set only once the block exists.
    if (!*names) return false;
    std::memcpy(*names, found.data(), found.size() * sizeof(t_symbol *));
    *count = static_cast<t_atom_long>(found.size());
    return true;
}

}  // namespace

// The flag makes the array free the objects in its atoms along with itself, so what is handed in
// must be copies and not objects a collection still holds.
t_atomarray *collection_ownedarray(t_atom_long n, const t_atom *atoms) noexcept
{
    t_atomarray *array = atomarray_new(n, atoms);
    if (array) atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    return array;
}

void collections_init(void) noexcept
{
    if (zc_class) return;
    zc_class = class_new("collection", nullptr, as_method(zc_free), sizeof(t_zcollection),
                         nullptr, 0);
    class_addmethod(zc_class, as_method(zc_method_getname), "getname", ZOL_ARG_CANT, 0);
    class_addmethod(zc_class, as_method(zc_method_gettype), "gettype", ZOL_ARG_CANT, 0);
    class_addmethod(zc_class, as_method(zc_method_getcontents), "getcontents", ZOL_ARG_CANT, 0);
    class_addmethod(zc_class, as_method(zc_method_clone), "object_clone", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), zc_class);
    zc_list_class = class_new("collectionlist", nullptr, as_method(zc_list_free),
                              sizeof(t_zcollectionlist), nullptr, 0);
    class_addmethod(zc_list_class, as_method(zc_list_getsize), "getsize", ZOL_ARG_CANT, 0);
    class_addmethod(zc_list_class, as_method(zc_list_getindex), "getindex", ZOL_ARG_CANT, 0);
    class_addmethod(zc_list_class, as_method(zc_list_getnamed), "getnamed", ZOL_ARG_CANT, 0);
    class_addmethod(zc_list_class, as_method(zc_list_write), "write", ZOL_ARG_CANT, 0);
    class_addmethod(zc_list_class, as_method(zc_list_todictionary), "todictionary",
                    ZOL_ARG_CANT, 0);
    class_addmethod(zc_list_class, as_method(zc_list_getnames), "getnames", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), zc_list_class);
    zc_manager_class = class_new("collectionmanager", nullptr, nullptr, sizeof(t_object),
                                 nullptr, 0);
    class_register(gensym("nobox"), zc_manager_class);
    // The manager holds no data of its own. It is the object zc_tell notifies through, and other
    // code can reach it by the symbol bound below.
    zc_manager = static_cast<t_object *>(object_alloc(zc_manager_class));
    if (zc_manager) {
        object_register(gensym("nobox"), symbol_unique(), zc_manager);
        gensym("##collectionmanager##")->s_thing = zc_manager;
    }
    for (const char *s : {"contents", "collection", "collections", "collectionlist", "container",
                          "filelist", "query", "unknown"})
        gensym(s);
    // Added only when the suffix has no type yet, so an existing registration stays as it is.
    if (!fileformat_suffixtotype(gensym(".zolcoll")))
        fileformat_add(gensym(".zolcoll"), gensym("mQur"), 0, nullptr, gensym("collection"));
}

t_object *collection_manager(void) noexcept { return zc_manager; }

// Leaves d to the caller. The name and contents entries must both be present; a missing or unknown
// type gives COLLECTION_UNKNOWN, and contents that cannot be read as an array give an empty
// collection.
t_object *collection_fromdictionary(t_dictionary *d) noexcept
{
    if (!d || !dictionary_hasentry(d, gensym("name")) || !dictionary_hasentry(d, gensym("contents")))
        return nullptr;
    int32_t type = COLLECTION_UNKNOWN;
    t_atom a{};
    if (dictionary_getatom(d, gensym("type"), &a) == 0 && atom_gettype(&a) == atomtype_sym)
        type = zc_typeof(atom_getsym(&a));
    // Stays empty when the entry is neither a symbol nor a string, and collection_new then refuses
    // it.
    t_symbol *name = gensym("");
    if (dictionary_getatom(d, gensym("name"), &a) == 0) {
        if (atom_gettype(&a) == atomtype_sym) name = atom_getsym(&a);
        else if (atomisstring(&a))
            name = gensym(string_getptr(reinterpret_cast<t_string *>(atom_getobj(&a))));
    }
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    t_object *contents = nullptr;
    if (dictionary_getatomarray(d, gensym("contents"), &contents) == 0 && contents)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(contents), &ac, &av);
    return collection_new(name, type, ac, av);
}

// The caller frees the result. It shares no objects with the collection, because strings are
// cloned and nested collections become dictionaries of their own.
t_dictionary *collection_todictionary(t_object *c) noexcept
{
    t_zcollection *x = zc_as(c);
    if (!x) return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("name"), x->name);
    dictionary_appendsym(d, gensym("type"), zc_typename(x->type));
    try {
        std::vector<t_atom> atoms;
        zc_contentatoms(x, atoms);
        t_atomarray *array = collection_ownedarray(static_cast<t_atom_long>(atoms.size()), atoms.data());
        if (array) dictionary_appendatomarray(d, gensym("contents"), zc_asobject(array));
    } catch (...) {
    }
    return d;
}

t_symbol *collection_getname(t_object *c) noexcept
{
    t_zcollection *x = zc_as(c);
    return x ? x->name : nullptr;
}

t_symbol *collection_gettype(t_object *c) noexcept
{
    t_zcollection *x = zc_as(c);
    return x ? zc_typename(x->type) : nullptr;
}

// A fresh array for the caller to free; changing it does not change the collection. Nested
// collections appear in it as dictionaries.
t_atomarray *collection_getcontents(t_object *c) noexcept
{
    t_zcollection *x = zc_as(c);
    if (!x) return nullptr;
    try {
        std::vector<t_atom> atoms;
        zc_contentatoms(x, atoms);
        return collection_ownedarray(static_cast<t_atom_long>(atoms.size()), atoms.data());
    } catch (...) {
        return nullptr;
    }
}

t_object *collectionlist_fromdictionary(t_dictionary *d) noexcept
{
    t_object *array = nullptr;
    if (!d || dictionary_getatomarray(d, gensym("collections"), &array) != 0 || !array)
        return nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &ac, &av);
    // An empty array gives null and not an empty list.
    if (ac < 1) return nullptr;
    collections_init();
    auto *x = static_cast<t_zcollectionlist *>(object_alloc(zc_list_class));
    if (!x) return nullptr;
    try {
        x->items = new std::vector<t_object *>();
        for (t_atom_long i = 0; i < ac; ++i) {
            // Entries that are no dictionary, or that collection_fromdictionary refuses, are
            // skipped. From a valid dictionary, a number and a dictionary without a name the list
            // keeps one collection, and indexes count only those kept.
            if (!atomisdictionary(av + i)) continue;
            if (t_object *c = collection_fromdictionary(
                    reinterpret_cast<t_dictionary *>(atom_getobj(av + i))))
                x->items->push_back(c);
        }
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return zc_asobject(x);
}

t_atom_long collectionlist_getsize(t_object *list) noexcept
{
    t_zcollectionlist *x = zc_aslist(list);
    return x ? static_cast<t_atom_long>(x->items->size()) : 0;
}

t_object *collectionlist_getindex(t_object *list, t_atom_long index) noexcept
{
    t_zcollectionlist *x = zc_aslist(list);
    // With three items, 0 to 2 are valid while -1 and 3 give null. The collection returned still
    // belongs to the list.
    if (!x || index < 0 || index >= static_cast<t_atom_long>(x->items->size())) return nullptr;
    return (*x->items)[static_cast<size_t>(index)];
}

// name is a path as collectionlist_getnames gives it. The result is borrowed and gone once the
// list is freed, which is why collection_read clones it first.
t_object *collectionlist_getnamed(t_object *list, t_symbol *name) noexcept
{
    t_zcollectionlist *x = zc_aslist(list);
    if (!x || !name) return nullptr;
    try {
        for (t_object *c : *x->items)
            if (t_object *found = zc_named(c, "", name, true)) return found;
    } catch (...) {
    }
    return nullptr;
}

t_zol_err collectionlist_getnames(t_object *list, t_atom_long *count, t_symbol ***names) noexcept
{
    // Cleared before anything can fail, so the caller may test the outs whatever is returned. A
    // list without names is a success with count 0 and a null block.
    if (count) *count = 0;
    if (names) *names = nullptr;
    t_zcollectionlist *x = zc_aslist(list);
    if (!x || !count || !names) return -1;
    try {
        std::vector<t_symbol *> found;
        for (t_object *c : *x->items) zc_names(c, "", found);
        if (found.empty()) return 0;
        if (!zc_giveblock(found, count, names)) return -1;
    } catch (...) {
        return -1;
    }
    return 0;
}

// An empty list gives null, in line with collectionlist_fromdictionary, which refuses an empty
// array; collectionlist_write then returns -1 and writes nothing.
t_dictionary *collectionlist_todictionary(t_object *list) noexcept
{
    t_zcollectionlist *x = zc_aslist(list);
    if (!x || x->items->empty()) return nullptr;
    t_dictionary *d = dictionary_new();
    t_atomarray *array = collection_ownedarray(0, nullptr);
    if (!d || !array) {
        if (d) object_free(d);
        if (array) object_free(array);
        return nullptr;
    }
    for (t_object *c : *x->items) {
        t_atom a;
        atom_setobj(&a, collection_todictionary(c));
        if (atom_getobj(&a)) atomarray_appendatom(array, &a);
    }
    // The dictionary takes the array over and the dictionaries inside it too, so freeing d is all
    // a caller has to do.
    dictionary_appendatomarray(d, gensym("collections"), zc_asobject(array));
    return d;
}

t_zol_err collectionlist_write(t_object *list, const char *name, int16_t path) noexcept
{
    t_dictionary *d = collectionlist_todictionary(list);
    if (!d) return -1;
    const t_zol_err err = dictionary_write(d, name, path) == 0 ? 0 : -1;
    object_free(d);
    return err;
}

t_zol_err collectionlist_read(const char *name, int16_t path, t_object **list) noexcept
{
    if (!list) return -1;
    *list = nullptr;
    t_dictionary *d = nullptr;
    if (!name || dictionary_read(name, path, &d) != 0 || !d) return -1;
    *list = collectionlist_fromdictionary(d);
    object_free(d);
    return *list ? 0 : -1;
}

// make says whether a missing folder may be created. The calls here that read, rename or delete
// pass 0, so looking for collections leaves the disk as it is. The result is 0 when there is no
// folder.
int16_t collection_userfolder(int32_t make) noexcept
{
    const int16_t user = path_userzolfolder();
    if (!user) return 0;
    int16_t folder = 0;
    // Case counts on this file system: either spelling is taken, the lower-case one made, as
    // every other reader looks for that.
    for (const char *name : {"collections", "Collections"})
        if (path_exists(user, name) && path_getpath(user, name, &folder) == 0 && folder)
            return folder;
    if (make && path_createfolder(user, "collections", &folder) == 0) return folder;
    return 0;
}

int16_t collection_factoryfolder(void) noexcept
{
    int16_t folder = 0;
    if (path_sysnameinpath("interfaces", &folder) == 0 && folder &&
        path_exists(folder, "factory_content.json"))
        return folder;
    return 0;
}

// Writes each filelist and query of d to a file of its own in the user folder. One failure does
// not stop the rest: if the second of three has a bad name, the first and third are still written
// and the result is -1.
t_zol_err collection_updatefromdictionary(t_dictionary *d) noexcept
{
    t_object *list = collectionlist_fromdictionary(d);
    if (!list) return -1;
    t_zcollectionlist *x = zc_aslist(list);
    const int16_t folder = collection_userfolder(1);
    t_zol_err err = folder ? 0 : -1;
    for (t_object *c : *x->items) {
        t_zcollection *one = zc_as(c);
        // Containers and collections of unknown type are passed over without changing err. Without
        // a folder the loop passes over all of them, and err is -1 already.
        if (!folder || (one->type != COLLECTION_FILELIST && one->type != COLLECTION_QUERY))
            continue;
        if (!zc_nameok(one->name->s_name)) {
            err = -1;
            continue;
        }
        t_dictionary *form = collection_todictionary(c);
        if (!form) continue;
        if (dictionary_write(form, zc_filename(one->name->s_name).c_str(), folder) == 0)
            zc_tell("modified", one->name);
        else
            err = -1;
        object_free(form);
    }
    object_free(list);
    return err;
}

t_zol_err collection_deletenamed(const char *name) noexcept
{
    if (!zc_nameok(name)) return -1;
    const int16_t folder = collection_userfolder(0);
    const std::string file = zc_filename(name);
    if (!folder || !path_exists(folder, file.c_str())) return -1;
    if (path_deletefile(file.c_str(), folder) != 0) return -1;
    // Sent once the file is gone, so a listener that lists the folder again no longer finds it.
    zc_tell("delete", gensym(name));
    return 0;
}

t_zol_err collection_renamenamed(const char *oldname, const char *newname) noexcept
{
    if (!zc_nameok(oldname) || !zc_nameok(newname)) return -1;
    const int16_t folder = collection_userfolder(0);
    if (!folder || !path_exists(folder, zc_filename(oldname).c_str())) return -1;
    // Has to come before the test for newname, which the file's own name would fail. An oldname
    // without a file has already given -1.
    if (std::strcmp(oldname, newname) == 0) return 0;
    if (path_exists(folder, zc_filename(newname).c_str())) {
        error("collection: \"%s\" exists already; \"%s\" keeps its name", newname, oldname);
        return -1;
    }
    // Read from the file for this call alone, so its name can be changed here and the object freed
    // at the end.
    t_object *c = collection_read(nullptr, folder, oldname);
    t_zcollection *x = zc_as(c);
    if (!x) return -1;
    t_zol_err err = -1;
    if (x->type == COLLECTION_FILELIST || x->type == COLLECTION_QUERY) {
        x->name = gensym(newname);
        if (t_dictionary *form = collection_todictionary(c)) {
            // The new file is written before the old one is deleted: when the write fails, the old
            // file is still there and err stays -1. Listeners hear modified for the new name, then
            // delete for the old one.
            if (dictionary_write(form, zc_filename(newname).c_str(), folder) == 0) {
                zc_tell("modified", x->name);
                err = collection_deletenamed(oldname);
            }
            object_free(form);
        }
    }
    object_free(c);
    return err;
}

// The sources are taken in the order user, factory, packages, and a name found in two of them
// appears twice. Factory entries may be paths such as drums/kicks, while the others are file names
// without the suffix. With nothing found the result is -1.
t_zol_err collection_getallnames(t_atomarray **names, int32_t flags) noexcept
{
    if (!names) return -1;
    *names = nullptr;
    try {
        if (flags & COLLECTION_USER) {
            std::vector<t_symbol *> found;
            zc_foldernames(collection_userfolder(0), found);
            zc_appendnames(names, found);
        }
        if (flags & COLLECTION_FACTORY) {
            if (t_object *list = zc_factorylist()) {
                t_atom_long n = 0;
                t_symbol **found = nullptr;
                if (collectionlist_getnames(list, &n, &found) == 0 && found) {
                    zc_appendnames(names, std::vector<t_symbol *>(found, found + n));
                    sysmem_freeptr(found);
                }
                object_free(list);
            }
        }
        if (flags & COLLECTION_PACKAGES) {
            for (int16_t folder : zc_packagefolders()) {
                std::vector<t_symbol *> found;
                zc_foldernames(folder, found);
                zc_appendnames(names, found);
            }
        }
    } catch (...) {
    }
    return *names ? 0 : -1;
}

// Gives dictionaries, not collection objects, in an array the caller frees. Unlike in
// collection_getallnames, finding nothing is a success with an empty array.
t_zol_err collection_getall(t_atomarray **collections, int32_t flags) noexcept
{
    if (!collections) return -1;
    *collections = collection_ownedarray(0, nullptr);
    if (!*collections) return -1;
    if (flags & COLLECTION_USER) zc_readfolder(collection_userfolder(0), *collections);
    if (flags & COLLECTION_FACTORY) {
        t_dictionary *d = nullptr;
        const int16_t folder = collection_factoryfolder();
        t_object *array = nullptr;
        if (folder && dictionary_read("factory_content.json", folder, &d) == 0 && d &&
            dictionary_getatomarray(d, gensym("collections"), &array) == 0 && array) {
            t_atom_long ac = 0;
            t_atom *av = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &ac, &av);
            for (t_atom_long i = 0; i < ac; ++i) {
                if (!atomisdictionary(av + i)) continue;
                t_atom a;
                // Cloned because the original belongs to d, which is freed below while the array
                // lives on.
                atom_setobj(&a, dictionary_clone(reinterpret_cast<t_dictionary *>(atom_getobj(av + i))));
                if (atom_getobj(&a)) atomarray_appendatom(*collections, &a);
            }
        }
        if (d) object_free(d);
    }
    if (flags & COLLECTION_PACKAGES)
        for (int16_t folder : zc_packagefolders()) zc_readfolder(folder, *collections);
    return 0;
}

// The user folder comes first, so a collection there hides one of the same name in a package.
// Factory content is not searched. name has to equal a file name without its suffix.
t_object *collection_find(t_symbol *name) noexcept
{
    if (!name || !name->s_name[0]) return nullptr;
    std::vector<int16_t> folders{collection_userfolder(0)};
    for (int16_t f : zc_packagefolders()) folders.push_back(f);
    for (int16_t folder : folders) {
        std::vector<t_symbol *> names;
        zc_foldernames(folder, names);
        for (t_symbol *n : names)
            if (n == name) return collection_read(nullptr, folder, name->s_name);
    }
    return nullptr;
}

// With file, looks in that list file for a path such as drums/kicks; without it, reads the
// .zolcoll file of that name from the folder path, or from the user folder when path is 0. Either
// way the caller frees the result.
t_object *collection_read(const char *file, int16_t path, const char *name) noexcept
{
    if (!name || !name[0]) return nullptr;
    if (file) {
        t_object *list = nullptr;
        if (collectionlist_read(file, path, &list) != 0) return nullptr;
        t_object *found = collectionlist_getnamed(list, gensym(name));
        // What was found belongs to list, which is freed next. Only filelists and queries can be
        // cloned, so a collection of unknown type gives null.
        t_object *copy = found ? static_cast<t_object *>(zc_method_clone(zc_as(found))) : nullptr;
        object_free(list);
        return copy;
    }
    // Refuses what zc_nameok refuses, but without an error message. The list branch above needs no
    // such test: there a slash separates levels and name does not become a file name.
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return nullptr;
    const int16_t folder = path ? path : collection_userfolder(0);
    t_dictionary *d = nullptr;
    if (!folder || dictionary_read(zc_filename(name).c_str(), folder, &d) != 0 || !d) return nullptr;
    t_object *c = collection_fromdictionary(d);
    object_free(d);
    return c;
}

// Finding nothing has two results: a list file whose collections give no names returns 0 with
// count 0, while a folder without collection files returns -1.
t_zol_err collection_names(const char *file, int16_t path, t_atom_long *count,
                           t_symbol ***names) noexcept
{
    if (!count || !names) return -1;
    *count = 0;
    *names = nullptr;
    if (file) {
        t_object *list = nullptr;
        if (collectionlist_read(file, path, &list) != 0) return -1;
        const t_zol_err err = collectionlist_getnames(list, count, names);
        object_free(list);
        return err;
    }
    try {
        std::vector<t_symbol *> found;
        zc_foldernames(path ? path : collection_userfolder(0), found);
        if (found.empty()) return -1;
        if (!zc_giveblock(found, count, names)) return -1;
    } catch (...) {
        return -1;
    }
    return 0;
}

// Turns a collection into a set of file names, each a key of the new dictionary with the value 1,
// so a file listed twice appears once. A container, or an object that is no collection, gives an
// empty dictionary and 0. The caller frees the dictionary.
t_zol_err collection_filedictionary(t_object *c, t_dictionary **d) noexcept
{
    if (!d) return -1;
    *d = dictionary_new();
    t_zcollection *x = zc_as(c);
    if (!*d || !x) return *d ? 0 : -1;
    if (x->type == COLLECTION_FILELIST) {
        for (const t_atom &a : *x->contents) {
            const char *text = nullptr;
            if (atomisstring(&a)) text = string_getptr(reinterpret_cast<t_string *>(atom_getobj(&a)));
            else if (atom_gettype(&a) == atomtype_sym) text = atom_getsym(&a)->s_name;
            if (text && text[0]) dictionary_appendlong(*d, gensym(text), 1);
        }
    } else if (x->type == COLLECTION_QUERY) {
        t_atom_long size = 0;
        char *text = nullptr;
        // A query's contents are its search text spread over atoms. With size 0 and a null text
        // the call provides the buffer, which is freed below.
        if (atom_gettext_precision(static_cast<int32_t>(x->contents->size()), x->contents->data(),
                                   &size, &text, 0, 6) == 0 &&
            text) {
            t_dictionary *found = dictionary_new();
            if (found) {
                unibrowser_search_dosearch(text, found);
                search_eachfilename(found, [d](const char *name) {
                    dictionary_appendlong(*d, gensym(name), 1);
                });
                object_free(found);
            }
            sysmem_freeptr(text);
        }
    }
    return 0;
}
