// SPDX-License-Identifier: GPL-3.0-or-later
/* The keys a box dictionary holds, read in one pass under one lock, so that a box made from
   it asks the dictionary only for keys that are there: a box dictionary holds a handful of the
   few dozen keys a box knows. A dictionary of more keys than fit is answered as holding every
   key, which falls back to asking the dictionary. Keys added to the dictionary afterwards are
   noted with add(). Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

class ZOL_INTERNAL JboxKeys {
public:
    explicit JboxKeys(t_dictionary *d) noexcept;
    // Inline: a box asks some forty times while it is made.
    bool has(t_symbol *key) const noexcept
    {
        if (overflow) return true;
        if (!(present & bit_of(key))) return false;
        for (int32_t i = 0; i < count; ++i)
            if (keys[i] == key) return true;
        return false;
    }
    void add(t_symbol *key) noexcept;
    int32_t size() const noexcept { return count; }
    // The keys in the dictionary's order, or null when they did not all fit.
    t_symbol *const *list() const noexcept { return overflow ? nullptr : keys; }

    static constexpr int32_t capacity = 48;

private:
    static uint64_t bit_of(const t_symbol *key) noexcept
    {
        return uint64_t{1} << ((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    t_symbol *keys[capacity];
    int32_t count = 0;
    bool overflow = false;
    /* One bit per key held, chosen from its address: most keys asked for are absent, and a
       clear bit says so without the walk of the array. */
    uint64_t present = 0;
};

/* jbox_new that also hands back the keys its dictionary holds when it returns, keys it added
   included, so the box class need not read them again; keys may be null. Main thread. */
ZOL_INTERNAL t_zol_err jbox_new_keys(t_jbox *b, int32_t flags, int32_t argc, t_atom *argv,
                                     JboxKeys *keys) noexcept;
