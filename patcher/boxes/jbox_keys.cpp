// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary (jbox_keys.h): one read of the key list, then lookups by
   pointer in a small array. Main thread. */
#include "patcher/boxes/jbox_keys.h"

namespace {

uint64_t bit_of(const t_symbol *key)
{
    return uint64_t{1} << ((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 58);
}

}  // namespace

// The key list costs less than a walk that calls back for every entry.
JboxKeys::JboxKeys(t_dictionary *d) noexcept
{
    int32_t n = 0;
    t_symbol **all = nullptr;
    if (!d || dictionary_getkeys_ordered(d, &n, &all) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < n; ++i) add(all[i]);
    dictionary_freekeys(d, n, all);
}

bool JboxKeys::has(t_symbol *key) const noexcept
{
    if (overflow) return true;
    if (!(present & bit_of(key))) return false;
    for (int32_t i = 0; i < count; ++i)
        if (keys[i] == key) return true;
    return false;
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
