// SPDX-License-Identifier: GPL-3.0-or-later
/* The least "pattrstorage": a box that takes every autostate object announced to it (answering
   "autostate_new" with 1) and keeps the objects it took, found from the announcement's first
   patcher and name, for as long as they live. It also keeps numbered, named slots of their
   values, which a linked preset box drives: "store" n takes every taken object's value, "int"
   n gives them back, "delete" [n] forgets one slot or all, "write" and "read" [slot] name save
   and load the slots as JSON (values by the object's box id), and "usedslotlist" and
   "slotname_get" answer what a preset box shows. Each change of the slots is announced to the
   attached as "slot_modified"; freeing the box announces "free". Main thread. */
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/pattr_internal.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_object.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// One object's value as storage_store or read_slot captured it. The atoms are a copy of their own,
// so they outlast both the object and the dictionary they came from. The object pointer is not
// owned and may dangle, while the id is what lets a value be matched to a box again after a file
// is read.
struct StoredValue {
    t_object *object; /* checked against the registry before use */
    t_symbol *id;     /* its box's id, for files */
    std::vector<t_atom> atoms;
};

// A slot newly made by the map's operator[] has a null name until storage_store fills it in.
struct StorageSlot {
    t_symbol *name;
    std::vector<StoredValue> values;
};

// The containers are held by pointer because object_alloc hands out plain memory and runs no C++
// constructors. storage_new makes them and storage_free deletes them.
struct Pattrstorage {
    t_object ob;
    std::vector<t_object *> *taken;               // not owned
    std::map<t_atom_long, StorageSlot> *slots;    // by slot number, from 1
};

// Null until pattrstorage_initclass has registered the class; it also marks that work as done.
t_class *storage_class = nullptr;
// Highest slot number that storage_store and read_slot accept: 2048 is kept, 2049 is ignored.
constexpr t_atom_long storage_most_slots = 2048;

void *storage_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Pattrstorage *>(object_alloc(storage_class));
    if (!x) return nullptr;
    // new may throw, and an exception leaving a noexcept function would end the program, so it
    // becomes a null result here.
    try {
        x->taken = new std::vector<t_object *>();
        x->slots = new std::map<t_atom_long, StorageSlot>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void storage_free(Pattrstorage *x) noexcept
{
    // Sent before the containers are deleted, so whoever is attached can still query the storage
    // while handling it.
    object_notify(x, gensym("free"), nullptr);
    delete x->taken;
    delete x->slots;
}

// Announced: patchers and names run from the object's own patcher outwards.
void *storage_autostate_new(Pattrstorage *x, t_object **patchers, t_symbol **names,
                            t_ptr_int count, t_ptr_int) noexcept
{
    if (!patchers || !names || count < 1) return nullptr;
    // Only the first patcher and name are used, which are the innermost ones. The name leads to a
    // box and the box to its object; if either is missing the answer is null, meaning not taken.
    auto *box = static_cast<t_object *>(object_method(patchers[0], gensym("getnamedbox"),
                                                      names[0]));
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!object) return nullptr;
    // An object announced twice is still answered with 1 but is listed once, so a store doesn't
    // capture its value twice.
    for (t_object *kept : *x->taken)
        if (kept == object) return reinterpret_cast<void *>(1);
    x->taken->push_back(object);
    return reinterpret_cast<void *>(1);
}

// Drops objects that have been freed since they were taken, then returns the storage's own list
// with its order kept. Code that calls methods on taken objects should get them through here: the
// raw list may hold dangling pointers.
std::vector<t_object *> &live_taken(Pattrstorage *x)
{
    std::vector<t_object *> &taken = *x->taken;
    std::erase_if(taken, [](t_object *o) { return !liveobject_check(o); });
    return taken;
}

// The objects taken, still alive, in the order they came: (count out, array out, the
// storage's own).
void *storage_gettaken(Pattrstorage *x, t_ptr_int *count, t_object ***objects) noexcept
{
    // The array handed out is the vector's own memory. It stays valid only until the list next
    // changes, by a new announcement or by another pruning.
    std::vector<t_object *> &taken = live_taken(x);
    if (count) *count = static_cast<t_ptr_int>(taken.size());
    if (objects) *objects = taken.data();
    return nullptr;
}

// The object may itself be a box or may keep its box under "#B" in its obex. The result is never
// null, which matters because storage_write reads the id's text without a check.
t_symbol *box_id_of(t_object *o)
{
    t_object *box = nullptr;
    if (jbox_is(o)) box = o;
    else object_obex_lookup(o, gensym("#B"), &box);
    t_symbol *id = box ? jbox_get_id(box) : nullptr;
    return id ? id : gensym("");
}

void changed(Pattrstorage *x)
{
    object_notify(x, gensym("slot_modified"), nullptr);
}

void storage_store(Pattrstorage *x, t_atom_long n) noexcept
{
    if (n < 1 || n > storage_most_slots) return;
    try {
        // Makes the slot if it isn't there. Storing over a used slot replaces its values but keeps
        // its name.
        StorageSlot &slot = (*x->slots)[n];
        if (!slot.name) slot.name = gensym("");
        slot.values.clear();
        for (t_object *o : live_taken(x)) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            // An object that gives no value is left out of the slot, so recalling the slot won't
            // touch it.
            if (object_getvalueof(o, &ac, &av) != ZOL_ERR_NONE) continue;
            slot.values.push_back({o, box_id_of(o), std::vector<t_atom>(av, av + ac)});
            // av went in as null, so the object allocated the memory and it is ours to free once
            // the atoms are copied.
            sysmem_freeptr(av);
        }
    } catch (...) {
        return;
    }
    changed(x);
}

void storage_int(Pattrstorage *x, t_atom_long n) noexcept
{
    // No range check is needed: a number that was never stored isn't found, and nothing happens.
    auto found = x->slots->find(n);
    if (found == x->slots->end()) return;
    std::vector<StoredValue> values;
    try {
        values = found->second.values;  // what the objects do may change the slots
    } catch (...) {
        return;
    }
    // Liveness is checked just before each call, not once for all, because setting one object's
    // value may free another that comes later in the list.
    for (StoredValue &v : values)
        if (liveobject_check(v.object))
            object_setvalueof(v.object, static_cast<int32_t>(v.atoms.size()), v.atoms.data());
}

// With an argument one slot goes, so "delete 3" removes slot 3; a bare "delete" empties the map.
// The change is announced even if there was nothing to remove.
void storage_delete(Pattrstorage *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av) x->slots->erase(atom_getlong(av));
    else x->slots->clear();
    changed(x);
}

// Names only a slot that exists. It doesn't create one, so a name sent before the first store is
// dropped.
void storage_slotname(Pattrstorage *x, t_atom_long n, t_symbol *name) noexcept
{
    auto found = x->slots->find(n);
    if (found == x->slots->end()) return;
    found->second.name = name ? name : gensym("");
    changed(x);
}

// A new array of the used slot numbers; the caller frees it.
void *storage_usedslotlist(Pattrstorage *x) noexcept
{
    t_atomarray *used = atomarray_new(0, nullptr);
    if (!used) return nullptr;
    // The map is ordered by number, so slots stored as 5 and then 1 are listed as 1, 5.
    for (const auto &[n, slot] : *x->slots) {
        t_atom a;
        atom_setlong(&a, n);
        atomarray_appendatom(used, &a);
    }
    return used;
}

// Null means the slot isn't in use. A used slot gives a symbol, even when it was never named.
void *storage_slotname_get(Pattrstorage *x, t_atom_long n) noexcept
{
    auto found = x->slots->find(n);
    return found == x->slots->end() ? nullptr : found->second.name;
}

// [slot] name of "write" and "read"; false, after saying so, without a name.
bool file_name(Pattrstorage *x, const char *selector, int32_t ac, t_atom *av, t_atom_long *only,
               char *name, int16_t *path)
{
    *only = 0;
    t_symbol *given = nullptr;
    // Looks at two arguments at most. "3 foo" gives only = 3 and the name foo; "foo" alone leaves
    // only at 0. A number counts as a slot only in first place.
    for (int32_t i = 0; i < ac && i < 2; ++i) {
        if (atom_gettype(&av[i]) == atomtype_sym) given = atom_getsym(&av[i]);
        else if (i == 0) *only = atom_getlong(&av[i]);
    }
    if (!given || !given->s_name[0]) {
        object_error(&x->ob, "%s: no file name", selector);
        return false;
    }
    // When the text doesn't resolve to a path, it is used as a file name in the default folder.
    // The caller's buffer must hold ZOL_PATH_MAX characters.
    if (path_frompotentialpathname(given->s_name, path, name) != 0) {
        *path = path_getdefault();
        std::strncpy(name, given->s_name, ZOL_PATH_MAX - 1);
        // strncpy writes no terminator when the text fills the space it is given.
        name[ZOL_PATH_MAX - 1] = '\0';
    }
    return true;
}

void storage_write(Pattrstorage *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_atom_long only = 0;
    if (!file_name(x, "write", ac, av, &only, name, &path)) return;
    t_dictionary *d = dictionary_new();
    t_atomarray *list = atomarray_new(0, nullptr);
    if (!d || !list) {
        if (d) object_free(d);
        if (list) object_free(list);
        return;
    }
    // The list owns its entries, so freeing the list frees them too. Below, the list is handed to
    // d, and freeing d is the only cleanup left.
    atomarray_flags(list, ZOL_ATOMARRAY_OWNS_OBJECTS);
    for (auto &[n, slot] : *x->slots) {
        // Slot numbers start at 1, so 0 is free to mean every slot. Asking for a slot that isn't
        // used still writes a file, with an empty list.
        if (only && n != only) continue;
        t_dictionary *entry = dictionary_new();
        if (!entry) continue;
        dictionary_appendlong(entry, gensym("number"), n);
        dictionary_appendsym(entry, gensym("name"), slot.name ? slot.name : gensym(""));
        t_dictionary *values = dictionary_new();
        if (values) {
            // Values are keyed by box id. One whose id has no text couldn't be matched to a box on
            // reading, so it isn't written.
            for (StoredValue &v : slot.values)
                if (v.id->s_name[0])
                    dictionary_appendatoms(values, v.id, static_cast<int32_t>(v.atoms.size()),
                                           v.atoms.data());
            dictionary_appenddictionary(entry, gensym("values"), reinterpret_cast<t_object *>(values));
        }
        t_atom a;
        atom_setobj(&a, entry);
        // If the append fails, the list has not taken the entry, so it must be freed here.
        if (atomarray_appendatom(list, &a) != ZOL_ERR_NONE) object_free(entry);
    }
    dictionary_appendatomarray(d, gensym("slots"), reinterpret_cast<t_object *>(list));
    dictionary_write(d, name, path);
    object_free(d);
}

// Builds one slot from its entry and puts it in the map only at the end, so an exception on the
// way leaves a slot already stored under that number as it was. On success it replaces that slot
// whole. An entry without a number, or with one outside 1 to 2048, is skipped.
void read_slot(Pattrstorage *x, t_dictionary *entry, t_object *patcher)
{
    t_atom_long n = 0;
    if (dictionary_getlong(entry, gensym("number"), &n) != ZOL_ERR_NONE || n < 1 ||
        n > storage_most_slots)
        return;
    StorageSlot slot{gensym(""), {}};
    t_symbol *name = nullptr;
    if (dictionary_getsym(entry, gensym("name"), &name) == ZOL_ERR_NONE && name)
        slot.name = name;
    t_dictionary *values = nullptr;
    // Without a patcher the ids can't be matched to boxes; the slot is then still made, with its
    // name but no values.
    if (dictionary_getdictionary(entry, gensym("values"), reinterpret_cast<t_object **>(&values)) ==
            ZOL_ERR_NONE && values && patcher) {
        int32_t count = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys(values, &count, &keys);
        for (int32_t i = 0; i < count; ++i) {
            t_object *box = jpatcher_getboxfromid(patcher, keys[i]);
            t_object *o = box ? jbox_get_object(box) : nullptr;
            int32_t ac = 0;
            t_atom *av = nullptr;
            // A value whose box is not in this patcher is dropped, so writing the slots again
            // won't bring it back.
            if (!o || dictionary_getatoms(values, keys[i], &ac, &av) != ZOL_ERR_NONE) continue;
            // The atoms are copied because storage_read frees the dictionary after the last entry.
            slot.values.push_back({o, keys[i], std::vector<t_atom>(av, av + ac)});
        }
        if (keys) dictionary_freekeys(values, count, keys);
    }
    (*x->slots)[n] = std::move(slot);
}

void storage_read(Pattrstorage *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_atom_long only = 0;
    if (!file_name(x, "read", ac, av, &only, name, &path)) return;
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) {
        object_error(&x->ob, "read: can't read %s", name);
        return;
    }
    // The ids are looked up in the patcher that holds this storage's own box, found through "#B".
    t_object *box = nullptr;
    object_obex_lookup(x, gensym("#B"), &box);
    t_object *patcher = box ? jbox_get_patcher(box) : nullptr;
    int32_t count = 0;
    t_atom *entries = nullptr;
    try {
        // Slots are merged: reading 2 and 5 into a storage holding 1 and 2 leaves 1, the file's 2,
        // and 5.
        if (dictionary_getatoms(d, gensym("slots"), &count, &entries) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < count; ++i)
                if (atom_gettype(&entries[i]) == atomtype_obj)
                    read_slot(x, static_cast<t_dictionary *>(atom_getobj(&entries[i])), patcher);
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
    object_free(d);
    // Announced even after running out of memory, since the entries read before that are already
    // in the map.
    changed(x);
}

}  // namespace

void pattrstorage_initclass(void) noexcept
{
    // storage_class is set only at the end, so a call after a failed class_new tries again, while
    // one after success does nothing.
    if (storage_class) return;
    t_class *c = class_new("pattrstorage", as_method(storage_new), as_method(storage_free),
                           sizeof(Pattrstorage), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // The ZOL_ARG_CANT methods take or return raw pointers and are meant for calls from code. The
    // others take plain atoms, so messages can reach them.
    class_addmethod(c, as_method(storage_autostate_new), "autostate_new", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(storage_gettaken), "gettaken", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(storage_store), "store", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(storage_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(storage_delete), "delete", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(storage_slotname), "slotname", ZOL_ARG_LONG, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(storage_write), "write", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(storage_read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(storage_usedslotlist), "usedslotlist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(storage_slotname_get), "slotname_get", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    storage_class = c;
}
