// SPDX-License-Identifier: GPL-3.0-or-later
/* Asking ahead for the memory of the objects a container frees. A parsed document spreads its
   thousands of small objects over many slots, and freeing one first reads its header: walking
   the values a few ahead of the frees lets those misses overlap. A prefetch never faults, so
   any word will do (held texts, pointers the container does not own). */
#pragma once

#include <cstdint>

#include "zol_atom.h"

/* How many values ahead of the one being freed are asked for. */
constexpr int32_t value_prefetch_distance = 8;

inline void value_prefetch(const t_atom *a)
{
    if (!a || a->a_type != atomtype_obj) return;
    const char *word = reinterpret_cast<const char *>(a->a_w.w_obj);
    // The header, and the records that follow it in a parsed node's own block.
    __builtin_prefetch(word, 1);
    __builtin_prefetch(word + 64, 1);
}
