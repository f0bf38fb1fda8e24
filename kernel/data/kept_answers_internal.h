// SPDX-License-Identifier: GPL-3.0-or-later
/* A thread's recent answers to look-ups of a name in an owner (a table, a class) that seldom
   changes: an answer holds while the owner's edition is the one read before the look-up.
   Callers keep one array per kind of look-up, thread-local. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_object.h"

template <class Owner, class Answer>
struct KeptAnswer {
    const Owner *owner;
    t_symbol *name;
    uint64_t edition;
    Answer answer;

    bool holds(const Owner *o, t_symbol *n, uint64_t e) const noexcept
    {
        return owner == o && name == n && edition == e;
    }
};

// The slot of owner and name in a power-of-two array of kept answers.
template <class Owner, class Answer, size_t Size>
KeptAnswer<Owner, Answer> &kept_answer_slot(KeptAnswer<Owner, Answer> (&kept)[Size],
                                            const Owner *owner, t_symbol *name) noexcept
{
    static_assert((Size & (Size - 1)) == 0, "a power of two");
    const uintptr_t mixed = (reinterpret_cast<uintptr_t>(owner) >> 4) * 31 +
                            (reinterpret_cast<uintptr_t>(name) >> 4);
    return kept[mixed & (Size - 1)];
}
