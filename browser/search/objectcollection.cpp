// SPDX-License-Identifier: GPL-3.0-or-later
/* Object collections: each a kernel object (so views can attach and hear "modified") holding
   its named lists of class names, a dictionary from list name to an atom array, the most
   recent name first. Collections are registered by "kind|name" and live for the process; the
   registry does not own them. A change sets the collection's queue element, which saves every
   collection into the simple preferences under "objectcollection" and then tells the clients,
   so a burst of edits gives one save and one update. The saved lists are read back by
   objectcollection_load at start-up. Main thread. */
#include "browser/search/objectcollection_internal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_string.h"

namespace {

constexpr t_atom_long recent_max = 20;

typedef struct objectcollection {
    t_object ob;
    t_dictionary *lists;  /* owned: list name -> atom array of names */
    t_qelem *update;      /* owned; saves every collection, then tells the clients */
} t_objectcollection;

t_class *collection_class = nullptr;
t_hashtab *collections = nullptr;  // "kind|name" -> collection; not owned, kept for the process
t_symbol *sym_recent = nullptr;
t_symbol *sym_favorite = nullptr;

void *collection_update(t_objectcollection *x) noexcept
{
    objectcollection_save();
    object_notify(x, gensym("modified"), nullptr);
    return nullptr;
}

void collection_free(t_objectcollection *x) noexcept
{
    if (x->update) qelem_free(x->update);
    if (x->lists) object_free(reinterpret_cast<t_object *>(x->lists));
    x->lists = nullptr;
}

t_class *the_class()
{
    if (!collection_class) {
        collection_class = class_new("objectcollection", nullptr, as_method(collection_free),
                                     sizeof(t_objectcollection), nullptr, 0);
        class_register(gensym("nobox"), collection_class);
        sym_recent = gensym("recent");
        sym_favorite = gensym("favorite");
    }
    return collection_class;
}

t_objectcollection *as_collection(t_object *x)
{
    return x && object_class(x) == collection_class ? reinterpret_cast<t_objectcollection *>(x)
                                                    : nullptr;
}

bool is_atomarray(t_object *o)
{
    static t_symbol *const atomarray = gensym("atomarray");
    return o && object_classname(o) == atomarray;
}

// The list named name of x, or null.
t_atomarray *list_of(t_objectcollection *x, t_symbol *name)
{
    t_object *found = nullptr;
    if (!x->lists || dictionary_getatomarray(x->lists, name, &found) != 0) return nullptr;
    return is_atomarray(found) ? reinterpret_cast<t_atomarray *>(found) : nullptr;
}

// A clone of a saved list, or null when it is no atom array.
t_object *clone_list(t_object *list)
{
    if (!is_atomarray(list)) return nullptr;
    auto *copy = static_cast<t_object *>(object_clone(list));
    if (copy && !is_atomarray(copy)) {
        object_free(copy);
        return nullptr;
    }
    return copy;
}

// Copies every atom-array list of from into to (clones, so the two never share a list).
void copy_lists(t_dictionary *from, t_dictionary *to)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(from, &count, &keys) != 0) return;
    for (int32_t i = 0; i < count; ++i) {
        t_object *list = nullptr;
        if (!dictionary_entryisatomarray(from, keys[i])) continue;
        if (dictionary_getatomarray(from, keys[i], &list) != 0) continue;
        if (t_object *copy = clone_list(list))
            dictionary_appendatomarray(to, keys[i], copy);
    }
    dictionary_freekeys(from, count, keys);
}

void *save_one(t_hashtab_entry *entry, t_dictionary *saved) noexcept
{
    t_objectcollection *x = as_collection(entry ? entry->value : nullptr);
    if (!x || !x->lists) return nullptr;
    t_dictionary *lists = dictionary_new();
    if (!lists) return nullptr;
    copy_lists(x->lists, lists);
    dictionary_appenddictionary(saved, entry->key, reinterpret_cast<t_object *>(lists));
    return nullptr;
}

// Puts item first: taken from its place at (-1: absent) and the names before it moved one
// place back, in the array's own atoms; a bounded list (keep > 0) loses what passes the bound.
void set_first(t_atomarray *list, t_symbol *item, t_atom_long at, t_atom_long keep)
{
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &n, &atoms);
    if (at < 0) {
        if (keep <= 0 || n < keep) {
            t_atom a;
            atom_setsym(&a, item);
            if (atomarray_appendatom(list, &a) != 0) return;
            atomarray_getatoms(list, &n, &atoms);
        }
        at = n - 1;  // the last place is given up for it
    }
    std::memmove(atoms + 1, atoms, size_t(at) * sizeof(t_atom));
    atom_setsym(&atoms[0], item);
    while (keep > 0 && atomarray_getsize(list) > keep) atomarray_chuckindex(list, keep);
}

}  // namespace

void objectcollection_initclass(void) noexcept
{
    the_class();
    if (!collections) collections = hashtab_new(0);
    if (collections) hashtab_flags(collections, ZOL_OBJ_FLAG_REF);
    objectcollection_load();
}

t_object *objectcollection_get(t_symbol *kind, t_symbol *name) noexcept
{
    if (!kind || !name) return nullptr;
    the_class();
    if (!collections) {
        collections = hashtab_new(0);
        if (!collections) return nullptr;
        hashtab_flags(collections, ZOL_OBJ_FLAG_REF);
    }
    char text[256];
    std::snprintf(text, sizeof text, "%s|%s", kind->s_name, name->s_name);
    t_symbol *key = gensym(text);
    t_object *found = nullptr;
    if (hashtab_lookup(collections, key, &found) == ZOL_ERR_NONE && found) return found;
    auto *x = static_cast<t_objectcollection *>(object_alloc(the_class()));
    if (!x) return nullptr;
    x->lists = dictionary_new();
    x->update = qelem_new(x, as_method(collection_update));
    if (!x->lists || !x->update) {
        object_free(x);
        return nullptr;
    }
    hashtab_store(collections, key, &x->ob);
    return &x->ob;
}

int32_t objectcollection_additem(t_object *collection, t_symbol *list, t_symbol *item) noexcept
{
    t_objectcollection *x = as_collection(collection);
    if (!x || !list || !item || !item->s_name[0]) return 0;
    try {
        t_atomarray *names = list_of(x, list);
        if (!names) {
            t_atom a;
            atom_setsym(&a, item);
            t_atomarray *made = atomarray_new(1, &a);
            if (!made || dictionary_appendatomarray(x->lists, list,
                                                    reinterpret_cast<t_object *>(made)) != 0)
                return 0;
        } else {
            const t_atom_long at = objectcollection_indexof(names, item);
            if (at == 0) return 0;
            // "recent" is bounded; a saved list longer than the bound is cut to it here too.
            set_first(names, item, at, list == sym_recent ? recent_max : 0);
        }
    } catch (...) {
        return 0;
    }
    qelem_set(x->update);
    return 1;
}

void objectcollection_addtext(t_symbol *kind, t_symbol *name, t_symbol *list,
                              t_symbol *item) noexcept
{
    // objectcollection_additem sets the queue element when the list changed.
    objectcollection_additem(objectcollection_get(kind, name), list, item);
}

void objectcollection_addobject(t_symbol *kind, t_symbol *list, t_object *object) noexcept
{
    t_symbol *item = object ? object_classname(object) : gensym("");
    objectcollection_addtext(kind, gensym("newobj"), list, item);
}

t_atom_long objectcollection_indexof(t_atomarray *list, t_symbol *item) noexcept
{
    if (!list || !item || !item->s_name[0]) return -1;
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    if (atomarray_getatoms(list, &n, &atoms) != 0 || !atoms) return -1;
    for (t_atom_long i = 0; i < n; ++i) {
        t_symbol *s = nullptr;
        if (atom_gettype(&atoms[i]) == atomtype_sym) {
            s = atom_getsym(&atoms[i]);
        } else if (atom_gettype(&atoms[i]) == atomtype_obj) {
            auto *o = static_cast<t_object *>(atom_getobj(&atoms[i]));
            if (o && object_classname(o) == gensym("string"))
                s = gensym(string_getptr(reinterpret_cast<t_string *>(o)));
        }
        if (s == item) return i;
    }
    return -1;
}

int32_t objectcollection_getitems(t_object *collection, t_symbol *list, t_symbol **items,
                                  int32_t max) noexcept
{
    t_objectcollection *x = as_collection(collection);
    if (!x || !list) return 0;
    t_atomarray *names = list_of(x, list);
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    if (!names || atomarray_getatoms(names, &n, &atoms) != 0) return 0;
    for (int32_t i = 0; items && i < max && i < n; ++i) items[i] = atom_getsym(&atoms[i]);
    return int32_t(n);
}

void objectcollection_load(void) noexcept
{
    t_dictionary *prefs = simpleprefs_dictionary();
    t_dictionary *saved = nullptr;
    if (!prefs || !dictionary_entryisdictionary(prefs, gensym("objectcollection"))) return;
    if (dictionary_getdictionary(prefs, gensym("objectcollection"),
                                 reinterpret_cast<t_object **>(&saved)) != 0 || !saved)
        return;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(saved, &count, &keys) != 0) return;
    for (int32_t i = 0; i < count; ++i) {
        const char *text = keys[i]->s_name;
        const char *bar = std::strchr(text, '|');
        t_dictionary *lists = nullptr;
        if (!bar || !dictionary_entryisdictionary(saved, keys[i])) continue;
        if (dictionary_getdictionary(saved, keys[i], reinterpret_cast<t_object **>(&lists)) != 0)
            continue;
        t_symbol *kind = gensym(std::string(text, size_t(bar - text)).c_str());
        t_objectcollection *x = as_collection(objectcollection_get(kind, gensym(bar + 1)));
        if (x && lists) copy_lists(lists, x->lists);
    }
    dictionary_freekeys(saved, count, keys);
}

void objectcollection_save(void) noexcept
{
    t_dictionary *prefs = simpleprefs_dictionary();
    if (!prefs || !collections) return;
    t_dictionary *saved = dictionary_new();
    if (!saved) return;
    hashtab_funall(collections, as_method(save_one), saved);
    dictionary_appenddictionary(prefs, gensym("objectcollection"), reinterpret_cast<t_object *>(saved));
}
