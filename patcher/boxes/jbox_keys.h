// SPDX-License-Identifier: GPL-3.0-or-later
/* The keys a box dictionary holds, read in one pass under one lock, so that a box made from
   it asks the dictionary only for keys that are there: a box dictionary holds a handful of the
   few dozen keys a box knows. A dictionary of more keys than fit is answered as holding every
   key, which falls back to asking the dictionary. Keys added to the dictionary afterwards are
   noted with add(). A class that reads its defaults itself gets the keys of its prototype that
   the dictionary lacks among them, each with the prototype's value. Main thread. */
#pragma once

#include <bit>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

class ZOL_INTERNAL JboxKeys {
public:
    explicit JboxKeys(t_dictionary *d) noexcept;
    /* The keys of d, then each key of defaults that d lacks, in the order of defaults: those
       stand for the values of defaults (defaulted() says which), read here in one walk. */
    JboxKeys(t_dictionary *d, t_dictionary *defaults) noexcept;
    // Inline: a box asks some forty times while it is made.
    bool has(t_symbol *key) const noexcept { return overflow || index_of(key) >= 0; }
    // Whether key is one of the keys of the defaults that the dictionary itself lacks.
    bool defaulted(t_symbol *key) const noexcept
    {
        if (!from_defaults) return false;
        const int32_t i = index_of(key);
        return i >= 0 && defaulted_at(i);
    }
    bool any_defaulted() const noexcept { return from_defaults != 0; }
    bool defaulted_at(int32_t i) const noexcept { return (from_defaults >> i) & 1u; }
    /* The entry value of a defaulted key, as the defaults hold it (a list as its atom array,
       which they own), or null for any other key. */
    const t_atom *default_value(t_symbol *key) const noexcept
    {
        if (!from_defaults) return nullptr;
        const int32_t i = index_of(key);
        return i >= 0 && defaulted_at(i) ? &values[i] : nullptr;
    }
    const t_atom *default_value_at(int32_t i) const noexcept
    {
        return defaulted_at(i) ? &values[i] : nullptr;
    }
    // The values of the defaults were copied into the dictionary: it holds every key now.
    void settle() noexcept { from_defaults = 0; }
    void add(t_symbol *key) noexcept;
    int32_t size() const noexcept { return count; }
    // The keys the dictionary itself holds.
    int32_t held_size() const noexcept { return count - std::popcount(from_defaults); }
    // The keys in the dictionary's order, or null when they did not all fit.
    t_symbol *const *list() const noexcept { return overflow ? nullptr : keys; }

    static constexpr int32_t capacity = 48;
    static_assert(capacity <= 64 && capacity < INT8_MAX, "a bit and a small index per key");

private:
    static constexpr int32_t chains = 64;
    static uint32_t chain_of(const t_symbol *key) noexcept
    {
        return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                     58);
    }
    int32_t index_of(const t_symbol *key) const noexcept
    {
        for (int32_t i = first[chain_of(key)]; i >= 0; i = next[i])
            if (keys[i] == key) return i;
        return -1;
    }

    t_symbol *keys[capacity];
    int32_t count = 0;
    bool overflow = false;
    /* Keys chained by a hash of their address: most keys asked for are absent, and an empty
       chain says so at once; a held key is found among the one or two of its chain. */
    int8_t first[chains];    // per chain: the index of its last key added, -1 none
    int8_t next[capacity];   // per key: the index of the key before it in its chain, -1 none
    uint64_t from_defaults = 0;  // bit i: keys[i] is one the dictionary lacks
    t_atom values[capacity];     // the defaults' values of those keys, by index; others unset

    static void *take_default(t_dictionary_entry *entry, void *keys) noexcept;
};

/* jbox_new that also hands back the keys its dictionary holds when it returns, keys it added
   included, so the box class need not read them again; keys may be null. defaults: the values
   that stand for the keys the box dictionary lacks (object_dictionary_takedefaults), or null;
   those keys are handed back among the others, marked defaulted() unless they were copied
   into the dictionary meanwhile. patcher_read: the box dictionary's "#P" as the class read it
   already, or null to read it here. Main thread. */
ZOL_INTERNAL t_zol_err jbox_new_keys(t_jbox *b, int32_t flags, int32_t argc, t_atom *argv,
                                     JboxKeys *keys, t_dictionary *defaults,
                                     t_object *patcher_read) noexcept;
