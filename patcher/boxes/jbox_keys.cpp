// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary (jbox_keys.h): one walk of the entries, then lookups by
   pointer in a small array. Main thread. */
#include "patcher/boxes/jbox_keys.h"

#include "kernel/object/method_cast.h"

namespace {

uint64_t bit_of(const t_symbol *key)
{
    return uint64_t{1} << ((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 58);
}

void *collect(t_dictionary_entry *entry, void *argument) noexcept
{
    static_cast<JboxKeys *>(argument)->add(dictionary_entry_getkey(entry));
    return nullptr;
}

}  // namespace

JboxKeys::JboxKeys(t_dictionary *d) noexcept
{
    if (d) dictionary_funall(d, as_method(collect), this);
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
