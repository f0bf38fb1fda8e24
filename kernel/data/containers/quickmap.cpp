// SPDX-License-Identifier: GPL-3.0-or-later
/* Quickmaps: a two-way map kept as two hash tables, the first from key 1 to key 2 and the
   second back. Both tables hold plain data (the flag ZOL_OBJ_FLAG_DATA), so nothing stored is
   ever freed or messaged. The approximate lookup reads keys as signed integers and answers the
   smallest stored key 2 at or above the one asked for. Locking is the tables' own. */
#include "kernel/data/text/string_internal.h"

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"

struct quickmap {
    t_object ob;
    t_hashtab *forward;   /* key 1 -> key 2; made in quickmap_new, freed with the map */
    t_hashtab *backward;  /* key 2 -> key 1 */
};

namespace {

t_class *quickmap_class = nullptr;  /* made at kernel start, read-only afterwards */

t_symbol *as_key(void *key)
{
    return static_cast<t_symbol *>(key);
}

t_atom_long key_value(t_hashtab_entry *entry)
{
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(entry->key));
}

int32_t ascending(void *a, void *b)
{
    return key_value(static_cast<t_hashtab_entry *>(a)) <=
           key_value(static_cast<t_hashtab_entry *>(b));
}

void quickmap_free(t_quickmap *x) noexcept
{
    if (x->forward) freeobject(reinterpret_cast<t_object *>(x->forward));
    if (x->backward) freeobject(reinterpret_cast<t_object *>(x->backward));
}

/* The smallest key 2 at or above wanted, walking up from -1: true with it in *chosen. */
bool nearest_key2(t_quickmap *x, t_atom_long wanted, t_symbol **chosen)
{
    t_linklist *entries = hashtab_entries_tolinklist(x->backward);
    if (!entries) return false;
    linklist_sort(entries, ascending);
    bool found = false;
    t_atom_long previous = -1;
    for (t_atom_long i = 0, n = linklist_getsize(entries); i < n && !found; ++i) {
        auto *entry = static_cast<t_hashtab_entry *>(linklist_getindex(entries, i));
        if (!entry) continue;
        t_atom_long key = key_value(entry);
        if (previous <= wanted && wanted <= key) {
            *chosen = entry->key;
            found = true;
        }
        previous = key;
    }
    linklist_chuck(entries);
    return found;
}

t_zol_err quickmap_lookup_key2_approximate(t_quickmap *x, void *key2, void **value,
                                           void **key_out) noexcept
{
    if (!x || !value || !key_out) return ZOL_ERR_INVALID_PTR;
    *key_out = key2;
    t_zol_err exact = quickmap_lookup_key2(x, key2, value);
    if (exact == ZOL_ERR_NONE) return exact;
    t_symbol *chosen = nullptr;
    if (!nearest_key2(x, static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(key2)), &chosen))
        return exact;
    *key_out = chosen;
    return quickmap_lookup_key2(x, chosen, value);
}

}  // namespace

void quickmap_initclass(void) noexcept
{
    if (quickmap_class) return;
    using Q = t_quickmap *;
    using V = void *;
    t_class *c = class_new("quickmap", as_method(quickmap_new), as_method(quickmap_free),
                           sizeof(t_quickmap), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_null<quickmap_add, Q, V, V>), "add");
    class_addcodemethod(c, as_method(answer_null<quickmap_drop, Q, V, V>), "drop");
    class_addcodemethod(c, as_method(answer_word<quickmap_lookup_key1, Q, V, V *>), "lookup_key1");
    class_addcodemethod(c, as_method(answer_word<quickmap_lookup_key2, Q, V, V *>), "lookup_key2");
    class_addcodemethod(c, as_method(answer_word<quickmap_lookup_key2_approximate, Q, V, V *, V *>),
                        "lookup_key2_approximate");
    class_register(gensym("nobox"), c);
    quickmap_class = c;
}

t_quickmap *quickmap_new(void) noexcept
{
    auto *x = static_cast<t_quickmap *>(object_alloc(quickmap_class));
    if (!x) return nullptr;
    x->forward = hashtab_new(0);
    x->backward = hashtab_new(0);
    if (!x->forward || !x->backward) {
        freeobject(&x->ob);
        return nullptr;
    }
    hashtab_flags(x->forward, ZOL_OBJ_FLAG_DATA);
    hashtab_flags(x->backward, ZOL_OBJ_FLAG_DATA);
    return x;
}

void quickmap_add(t_quickmap *x, void *key1, void *key2) noexcept
{
    if (!x) return;
    hashtab_store(x->forward, as_key(key1), static_cast<t_object *>(key2));
    hashtab_store(x->backward, as_key(key2), static_cast<t_object *>(key1));
}

void quickmap_drop(t_quickmap *x, void *key1, void *key2) noexcept
{
    if (!x) return;
    hashtab_chuckkey(x->forward, as_key(key1));
    hashtab_chuckkey(x->backward, as_key(key2));
}

t_zol_err quickmap_lookup_key1(t_quickmap *x, void *key1, void **value) noexcept
{
    if (!x || !value) return ZOL_ERR_INVALID_PTR;
    return hashtab_lookup(x->forward, as_key(key1), reinterpret_cast<t_object **>(value));
}

t_zol_err quickmap_lookup_key2(t_quickmap *x, void *key2, void **value) noexcept
{
    if (!x || !value) return ZOL_ERR_INVALID_PTR;
    return hashtab_lookup(x->backward, as_key(key2), reinterpret_cast<t_object **>(value));
}

void quickmap_readonly(t_quickmap *x, int32_t readonly) noexcept
{
    if (!x) return;
    hashtab_readonly(x->forward, readonly);
    hashtab_readonly(x->backward, readonly);
}
