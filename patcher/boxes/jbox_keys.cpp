// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary (jbox_keys.h): one read of the key list, then lookups by
   pointer in a small array. Main thread. */
#include "patcher/boxes/jbox_keys.h"

// The key list costs less than a walk that calls back for every entry.
JboxKeys::JboxKeys(t_dictionary *d) noexcept
{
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
    keys[count++] = key;
    present |= bit_of(key);
}
