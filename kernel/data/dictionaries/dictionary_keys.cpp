// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys, walks and single entries of dictionaries. A walk holds the dictionary's lock from the
   first entry to the last, so other threads see none of the changes a callback makes until it
   ends; the callback itself may change the dictionary (the walk steps over entries removed
   under it). Key arrays are kernel blocks the caller frees with dictionary_freekeys. */
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"

namespace {

t_symbol **new_keys(t_atom_long count)
{
    return reinterpret_cast<t_symbol **>(
        sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_symbol *)));
}

enum class KeyOrder { table, insertion };

t_zol_err get_keys(t_dictionary *d, int32_t *count, t_symbol ***keys, KeyOrder order)
{
    // -1, not -2, for a null dictionary: a failure, which the dictionary calls answer with -1.
    if (!d || !count || !keys) return ZOL_ERR_GENERIC;
    DictionaryLock lock(d);
    const DictionaryEntries &entries = d->entries;
    if (entries.size == 0) {
        *count = 0;
        *keys = nullptr;
        return ZOL_ERR_NONE;
    }
    t_symbol **made = new_keys(entries.size);
    if (!made) return ZOL_ERR_GENERIC;
    if (order == KeyOrder::table) {
        if (!entries_keys_bytable(entries, made)) {
            sysmem_freeptr(made);
            return ZOL_ERR_GENERIC;
        }
    } else {
        int32_t n = 0;
        for (int32_t i = 0; i < entries.used; ++i) {
            if (const t_dictionary_entry *e = entries_at(entries, i)) made[n++] = entry_key(e);
        }
    }
    *count = entries.size;
    *keys = made;
    return ZOL_ERR_NONE;
}

}  // namespace

t_zol_err dictionary_getkeys(t_dictionary *d, int32_t *count, t_symbol ***keys) noexcept
{
    return get_keys(d, count, keys, KeyOrder::table);
}

t_zol_err dictionary_getkeys_ordered(t_dictionary *d, int32_t *count, t_symbol ***keys) noexcept
{
    return get_keys(d, count, keys, KeyOrder::insertion);
}

void dictionary_freekeys(t_dictionary *, int32_t, t_symbol **keys) noexcept
{
    if (keys) sysmem_freeptr(keys);
}

t_zol_err dictionary_funall(t_dictionary *d, method fun, void *argument) noexcept
{
    if (!d || !fun) return ZOL_ERR_GENERIC;
    DictionaryLock lock(d);
    entries_walk(d->entries, reinterpret_cast<void *(*)(t_dictionary_entry *, void *)>(fun),
                 argument);
    return ZOL_ERR_NONE;
}

t_symbol *dictionary_entry_getkey(t_dictionary_entry *entry) noexcept
{
    return entry ? entry_key(entry) : nullptr;
}

void dictionary_entry_getvalue(t_dictionary_entry *entry, t_atom *value) noexcept
{
    if (entry && value) *value = entry->value;
}

void dictionary_entry_getvalues(t_dictionary_entry *entry, int32_t *count,
                                t_atom **atoms) noexcept
{
    if (!entry || !count || !atoms) return;
    dictionary_entry_readatoms(entry, count, atoms, nullptr);
}
