// SPDX-License-Identifier: GPL-3.0-or-later
/* Storing into and removing from dictionaries. Every store ends in dictionary_appendatom_flags:
   a new key gets a new entry at the end of the order, an existing key keeps its entry and place
   and only its value changes. What leaves the dictionary (a replaced owned value, a removed
   entry) is freed after the lock is left, and clients are told then, so a destructor or a
   client may use the dictionary again without holding anyone up. */
#include <cassert>
#include <cstring>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_atomarray.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

const char *class_text(t_object *x)
{
    t_symbol *name = x && liveobject_check(x) ? object_classname(x) : nullptr;
    return name && name->s_name ? name->s_name : "";
}

enum class Removal { free_value, keep_value };

t_zol_err remove(t_dictionary *d, t_symbol *key, Removal how)
{
    if (!d) return ZOL_ERR_GENERIC;
    TakenValue taken{};
    t_hashtab *listeners = nullptr;
    {
        DictionaryLock lock(d);
        t_dictionary_entry *entry = entries_find(d->entries, key);  // the value is not handed out
        if (!entry) return ZOL_ERR_GENERIC;
        // Fails only when memory is short: the entry then stays.
        if (!entries_take(d->entries, entry, taken)) return ZOL_ERR_GENERIC;
        listeners = dictionary_listeners(d);
    }
    dictionary_notify(listeners, dictionary_symbols().entry_free, key);
    // A held text was never handed out: nobody else can be keeping it.
    if (how == Removal::free_value || heldtext_inentry(taken.value, taken.flags)) {
        dictionary_releasevalue(&taken.value, taken.flags);
    }
    return ZOL_ERR_NONE;
}

// Stores array under key, owned by d; freed when it cannot be stored. known_new: the caller
// knows d does not hold key, so no entry to replace is looked for.
t_zol_err store_array(t_dictionary *d, t_symbol *key, t_atomarray *array, bool known_new)
{
    if (!array) return ZOL_ERR_GENERIC;
    t_atom a;
    atom_setobj(&a, array);
    t_zol_err result = known_new ? dictionary_appendnew(d, key, a, 0)
                                 : dictionary_appendatom_flags(d, key, &a, 0);
    if (result != ZOL_ERR_NONE) object_free(array);
    return result;
}

}  // namespace

t_zol_err dictionary_appendatom_flags(t_dictionary *d, t_symbol *key, const t_atom *value,
                                      int32_t flags) noexcept
{
    // -1, not -2, for a null dictionary: a failure, which the dictionary calls answer with -1.
    if (!d || !value) return ZOL_ERR_GENERIC;
    // A caller's value is never a held text, whatever the pointer looks like.
    return dictionary_storeatom(d, key, *value, flags & ~heldtext_entryflag);
}

namespace {

// A clone in place of a cloned object value; a value that cannot be cloned is stored as a
// reference. Returns the clone made, for the caller to free if the store fails.
void *take_clone(t_atom &stored, int32_t &flags)
{
    if (flags != ZOL_DICTIONARY_FLAG_CLONE || stored.a_type != atomtype_obj) return nullptr;
    void *clone = stored.a_w.w_obj ? object_clone(stored.a_w.w_obj) : nullptr;
    if (clone) {
        stored.a_w.w_obj = static_cast<t_object *>(clone);
    } else {
        cpost("dictionary_appendatom_flags: non-clonable object; class is %s\n",
              class_text(stored.a_w.w_obj));
        flags = ZOL_DICTIONARY_FLAG_REF;
    }
    return clone;
}

}  // namespace

t_zol_err dictionary_storeatom(t_dictionary *d, t_symbol *key, const t_atom &value,
                               int32_t flags) noexcept
{
    t_atom stored = value;
    void *clone = take_clone(stored, flags);
    t_atom old{};
    int32_t oldflags = ZOL_DICTIONARY_FLAG_REF;
    t_hashtab *listeners = nullptr;
    {
        DictionaryLock lock(d);
        listeners = dictionary_listeners(d);
        if (t_dictionary_entry *entry = entries_find(d->entries, key)) {
            old = entry->value;
            oldflags = entry_flags(entry);
            entry->value = stored;
            entry_setflags(entry, flags);
        } else {
            if (!entries_add(d->entries, key, stored, flags)) {
                if (clone) object_free(clone);
                return ZOL_ERR_GENERIC;
            }
        }
    }
    // The very object stored again stays, whatever the flags say.
    if (!(old.a_type == atomtype_obj && stored.a_type == atomtype_obj &&
          old.a_w.w_obj == stored.a_w.w_obj)) {
        dictionary_releasevalue(&old, oldflags);
    }
    dictionary_notify(listeners, dictionary_symbols().entry_new, key);
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_appendnew(t_dictionary *d, t_symbol *key, const t_atom &value,
                               int32_t flags) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    t_atom stored = value;
    flags &= ~heldtext_entryflag;
    void *clone = take_clone(stored, flags);
    t_hashtab *listeners = nullptr;
    {
        DictionaryLock lock(d);
        assert(!entries_find(d->entries, key));
        listeners = dictionary_listeners(d);
        if (!entries_add(d->entries, key, stored, flags)) {
            if (clone) object_free(clone);
            return ZOL_ERR_GENERIC;
        }
    }
    dictionary_notify(listeners, dictionary_symbols().entry_new, key);
    return ZOL_ERR_NONE;
}

namespace {

// A value made for a store that did not take it goes.
void drop_made(const dictionary_newvalue &v)
{
    if (v.made && v.value.a_type == atomtype_obj && v.value.a_w.w_obj)
        object_free(v.value.a_w.w_obj);
}

// One by one, each told to the listeners as it is stored.
void appendnew_each(t_dictionary *d, dictionary_newvalue *values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        dictionary_newvalue &v = values[i];
        v.stored = dictionary_appendnew(d, v.key, v.value, v.flags) == ZOL_ERR_NONE;
        if (!v.stored) drop_made(v);
    }
}

// The clones are made before the lock, as one store at a time makes them; a clone counts as
// made for the store, so a store that fails frees it.
void appendnew_together(t_dictionary *d, dictionary_newvalue *values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        dictionary_newvalue &v = values[i];
        v.flags &= ~heldtext_entryflag;
        // Asked here first: most values are numbers or symbols, which are their own clones.
        if (v.flags == ZOL_DICTIONARY_FLAG_CLONE && v.value.a_type == atomtype_obj &&
            take_clone(v.value, v.flags)) {
            v.made = true;
        }
    }
    t_hashtab *listeners = nullptr;
    {
        DictionaryLock lock(d);
        listeners = dictionary_listeners(d);
        for (int32_t i = 0; i < count; ++i) assert(!entries_find(d->entries, values[i].key));
        if (t_dictionary_entry *row = entries_add_row(d->entries, count)) {
            for (int32_t i = 0; i < count; ++i) {
                dictionary_newvalue &v = values[i];
                entry_set(row + i, v.key, v.value, v.flags);
                v.stored = true;
            }
        } else {
            for (int32_t i = 0; i < count; ++i) {
                dictionary_newvalue &v = values[i];
                v.stored = entries_add(d->entries, v.key, v.value, v.flags) != nullptr;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!values[i].stored) {
            drop_made(values[i]);
        } else if (listeners) {
            // Whoever came to listen meanwhile hears of every key, after the lock.
            dictionary_notify(listeners, dictionary_symbols().entry_new, values[i].key);
        }
    }
}

}  // namespace

void dictionary_appendnew_all(t_dictionary *d, dictionary_newvalue *values, int32_t count) noexcept
{
    if (count <= 0) return;
    if (!d) {
        for (int32_t i = 0; i < count; ++i) {
            values[i].stored = false;
            drop_made(values[i]);
        }
        return;
    }
    if (dictionary_listeners(d)) appendnew_each(d, values, count);
    else appendnew_together(d, values, count);
}

int32_t dictionary_reserve(t_dictionary *d, int32_t count) noexcept
{
    if (!d) return 0;
    DictionaryLock lock(d);
    entries_reserve(d->entries, count);
    return d->entries.size;
}

namespace {

t_symbol *key_name(const t_atom &key)
{
    return key.a_type == atomtype_sym ? key.a_w.w_sym : dictionary_symbols().empty;
}

/* A few keys, all different (a filter of their addresses' bits tells most at once), go
   straight to the records lent for them, written as they are checked: until they are counted
   in, the records are only room, so a repeated key leaves nothing to undo. */
bool fill_distinct(t_dictionary *d, const t_atom *pairs, int32_t count)
{
    t_dictionary_entry *records = entries_lent_records(d->entries, count);
    if (!records) return false;
    uint64_t seen = 0;
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *name = key_name(pairs[2 * i]);
        const auto bits = reinterpret_cast<uintptr_t>(name);
        const uint64_t bit = uint64_t{1} << ((bits * 0x9E3779B97F4A7C15ull) >> 58);
        if (seen & bit) {
            for (int32_t j = 0; j < i; ++j) {
                if (key_name(pairs[2 * j]) == name) return false;
            }
        }
        seen |= bit;
        entry_set(records + i, name, pairs[2 * i + 1], heldtext_entryflag);
    }
    entries_appended(d->entries, count);
    return true;
}

}  // namespace

bool dictionary_fill(t_dictionary *d, const t_atom *pairs, int32_t count) noexcept
{
    if (fill_distinct(d, pairs, count)) return true;
    entries_reserve(d->entries, count);  // only room: the store grows anyway when it is short
    for (int32_t i = 0; i < count; ++i) {
        const t_atom &key = pairs[2 * i];
        const t_atom &value = pairs[2 * i + 1];
        t_symbol *name = key_name(key);
        if (t_dictionary_entry *entry = entries_find(d->entries, name)) {
            const t_atom old = entry->value;
            const int32_t oldflags = entry_flags(entry);
            entry->value = value;
            entry_setflags(entry, heldtext_entryflag);
            if (!(old.a_type == atomtype_obj && value.a_type == atomtype_obj &&
                  old.a_w.w_obj == value.a_w.w_obj)) {
                dictionary_releasevalue(&old, oldflags);
            }
        } else if (!entries_add(d->entries, name, value, heldtext_entryflag)) {
            for (int32_t j = i; j < count; ++j) {
                dictionary_releasevalue(&pairs[2 * j + 1], heldtext_entryflag);
            }
            return false;
        }
    }
    return true;
}

t_zol_err dictionary_appendatom(t_dictionary *d, t_symbol *key, const t_atom *value) noexcept
{
    return dictionary_appendatom_flags(d, key, value, 0);
}

t_zol_err dictionary_appendlong(t_dictionary *d, t_symbol *key, t_atom_long value) noexcept
{
    t_atom a;
    atom_setlong(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_zol_err dictionary_appendfloat(t_dictionary *d, t_symbol *key, double value) noexcept
{
    t_atom a;
    atom_setfloat(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_zol_err dictionary_appendsym(t_dictionary *d, t_symbol *key, t_symbol *value) noexcept
{
    t_atom a;
    atom_setsym(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_zol_err dictionary_appendobject(t_dictionary *d, t_symbol *key, t_object *value) noexcept
{
    return dictionary_appendobject_flags(d, key, value, 0);
}

t_zol_err dictionary_appendobject_flags(t_dictionary *d, t_symbol *key, t_object *value,
                                        int32_t flags) noexcept
{
    t_atom a;
    atom_setobj(&a, value);
    return dictionary_appendatom_flags(d, key, &a, flags);
}

t_zol_err dictionary_appendstring(t_dictionary *d, t_symbol *key, const char *text) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    t_atom a;
    atom_setobj(&a, string_new(text));
    t_zol_err result = dictionary_appendatom_flags(d, key, &a, 0);
    if (result != ZOL_ERR_NONE && a.a_w.w_obj) object_free(a.a_w.w_obj);
    return result;
}

t_zol_err dictionary_appenddictionary(t_dictionary *d, t_symbol *key, t_object *value) noexcept
{
    t_atom a;
    atom_setobj(&a, value);
    if (!value || !dictionary_atomisclass(&a, dictionary_symbols().dictionary)) {
        return ZOL_ERR_GENERIC;
    }
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_zol_err dictionary_appendatomarray(t_dictionary *d, t_symbol *key, t_object *value) noexcept
{
    t_atom a;
    atom_setobj(&a, value);
    if (!value || !dictionary_atomisclass(&a, dictionary_symbols().atomarray)) {
        return ZOL_ERR_GENERIC;
    }
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_zol_err dictionary_appendatoms(t_dictionary *d, t_symbol *key, int32_t count,
                                 const t_atom *atoms) noexcept
{
    return dictionary_appendatoms_flags(d, key, count, atoms, 0);
}

namespace {

// The atom array an entry of several atoms holds; null when out of memory.
t_atomarray *store_array_of(int32_t count, const t_atom *atoms, int32_t flags)
{
    t_atomarray *array = nullptr;
    if (flags == ZOL_DICTIONARY_FLAG_CLONE && count > 0) {
        int32_t n = 0;
        t_atom *clones = nullptr;
        if (atom_clonearray(count, atoms, &n, &clones) != ZOL_ERR_NONE) return nullptr;
        array = atomarray_new(n, clones);
        sysmem_freeptr(clones);
    } else {
        array = atomarray_new(count, atoms);
    }
    if (!array || atomarray_getsize(array) != count) {
        if (array) object_free(array);
        return nullptr;
    }
    if (!(flags & (ZOL_DICTIONARY_FLAG_REF | ZOL_DICTIONARY_FLAG_DATA))) {
        atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    }
    return array;
}

}  // namespace

t_atomarray *dictionary_newarray(int32_t count, const t_atom *atoms, int32_t flags) noexcept
{
    if (count < 0 || (count > 0 && !atoms)) return nullptr;
    return store_array_of(count, atoms, flags);
}

t_zol_err dictionary_appendatoms_flags(t_dictionary *d, t_symbol *key, int32_t count,
                                       const t_atom *atoms, int32_t flags) noexcept
{
    if (!d || count < 0 || (count > 0 && !atoms)) return ZOL_ERR_GENERIC;
    return store_array(d, key, store_array_of(count, atoms, flags), false);
}

t_zol_err dictionary_appendnewatoms(t_dictionary *d, t_symbol *key, int32_t count,
                                    const t_atom *atoms, int32_t flags) noexcept
{
    if (!d || count < 0 || (count > 0 && !atoms)) return ZOL_ERR_GENERIC;
    return store_array(d, key, store_array_of(count, atoms, flags), true);
}

t_zol_err dictionary_appendbinbuf(t_dictionary *d, t_symbol *key, t_binbuf *b) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    const int32_t count = binbuf_count(b);
    if (count <= 0) return ZOL_ERR_GENERIC;
    auto *atoms =
        reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_atom)));
    if (!atoms) return ZOL_ERR_GENERIC;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    int32_t n = 0;
    while (n < count && binbuf_getatom(b, &typepos, &valuepos, &atoms[n]) == 0) ++n;
    t_zol_err result = dictionary_appendatoms(d, key, n, atoms);
    sysmem_freeptr(atoms);
    return result;
}

t_zol_err dictionary_deleteentry(t_dictionary *d, t_symbol *key) noexcept
{
    return remove(d, key, Removal::free_value);
}

t_zol_err dictionary_chuckentry(t_dictionary *d, t_symbol *key) noexcept
{
    return remove(d, key, Removal::keep_value);
}
