// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary (jbox_keys.h): one read of the key list, then lookups by
   pointer along short chains. Main thread. */
#include "patcher/boxes/jbox_keys.h"

#include <cstring>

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

JboxKeys::JboxKeys(t_dictionary *d, t_dictionary *defaults) noexcept : JboxKeys(d)
{
    int32_t n = 0;
    t_symbol **all = nullptr;
    if (!d || !defaults || overflow ||
        dictionary_getkeys_ordered(defaults, &n, &all) != ZOL_ERR_NONE)
        return;
    for (int32_t i = 0; i < n && !overflow; ++i) {
        if (has(all[i])) continue;
        add(all[i]);
        if (overflow) break;
        from_defaults |= uint64_t{1} << (count - 1);
    }
    // Past the capacity every key counts as held: none is read from the defaults.
    if (overflow) from_defaults = 0;
    dictionary_freekeys(defaults, n, all);
}
