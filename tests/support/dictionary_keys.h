// SPDX-License-Identifier: GPL-3.0-or-later
/* What tests read back from a dictionary: its keys in order, and the numbers under a key. */
#pragma once

#include <string>
#include <vector>

#include "zol_dictionary.h"

// The keys of d in their order.
inline std::vector<std::string> dictionary_keys_of(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    std::vector<std::string> out;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (int32_t i = 0; i < count; ++i) out.emplace_back(keys[i]->s_name);
    if (keys) dictionary_freekeys(d, count, keys);
    return out;
}

// The numbers under key, or {-1} when d has no such entry.
inline std::vector<double> dictionary_numbers_of(t_dictionary *d, const char *key)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    if (dictionary_getatoms(d, gensym(key), &n, &av) != ZOL_ERR_NONE) return {-1};
    for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(av + i));
    return out;
}
