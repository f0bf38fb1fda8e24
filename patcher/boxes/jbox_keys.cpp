// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary (jbox_keys.h): one read of the key list, then lookups by
   pointer along short chains. Main thread. */
#include "patcher/boxes/jbox_keys.h"

#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_dictionary_internal.h"

// The key list costs less than a walk that calls back for every entry.
JboxKeys::JboxKeys(t_dictionary *d) noexcept
{
    std::memset(first, -1, sizeof first);
    int32_t n = 0;
    t_symbol **all = nullptr;
    if (!d || dictionary_getkeys_ordered(d, &n, &all) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < n; ++i) add(all[i]);
    dictionary_freekeys(d, n, all);
}

void JboxKeys::add(t_symbol *key) noexcept
{
    if (!key || overflow) return;
    if (count == capacity) {
        overflow = true;
        return;
    }
    const uint32_t chain = chain_of(key);
    next[count] = first[chain];
    first[chain] = static_cast<int8_t>(count);
    keys[count++] = key;
}

// One entry of the defaults, unless the dictionary holds its key; its values are read as any
// read of the entry reads them, so the value kept is the one a read would find.
void *JboxKeys::take_default(t_dictionary_entry *entry, void *keys) noexcept
{
    auto *x = static_cast<JboxKeys *>(keys);
    t_symbol *key = dictionary_entry_getkey(entry);
    if (x->overflow || !key || x->has(key)) return nullptr;
    x->add(key);
    if (x->overflow) return nullptr;
    object_dictionary_readentry(entry, &x->values[x->count - 1]);
    x->from_defaults |= uint64_t{1} << (x->count - 1);
    return nullptr;
}

JboxKeys::JboxKeys(t_dictionary *d, t_dictionary *defaults) noexcept : JboxKeys(d)
{
    if (!d || !defaults || overflow) return;
    const t_prototype_entries *known = object_dictionary_defaultentries(defaults);
    if (!known) {
        dictionary_funall(defaults, as_method(take_default), this);
    } else {
        for (int32_t i = 0; i < known->count && !overflow; ++i) {
            if (has(known->keys[i])) continue;
            add(known->keys[i]);
            if (overflow) break;
            values[count - 1] = known->values[i];
            from_defaults |= uint64_t{1} << (count - 1);
        }
    }
    // Past the capacity every key counts as held: none is read from the defaults.
    if (overflow) from_defaults = 0;
}
