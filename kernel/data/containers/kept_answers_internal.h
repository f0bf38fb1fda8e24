// SPDX-License-Identifier: GPL-3.0-or-later
/* A thread's recent answers to look-ups of a name in an owner (a table, a class) that seldom
   changes: an answer holds while the owner's edition is the one read before the look-up.
   Callers keep one array per kind of look-up, thread-local. */
#pragma once

#include <bit>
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

/* Kept answers lie in a power-of-two array taken as sets of two: a box cycles through some
   fifty pairs of a few owners and names, and two of them alternating on one slot would each
   miss every time. */
template <class Owner, class Answer, size_t Size>
KeptAnswer<Owner, Answer> *kept_answer_set(KeptAnswer<Owner, Answer> (&kept)[Size],
                                           const Owner *owner, t_symbol *name) noexcept
{
    static_assert((Size & (Size - 1)) == 0 && Size > 1, "a power of two");
    // Both words mixed into the top bits, which pick the set.
    const uint64_t mixed =
        (reinterpret_cast<uintptr_t>(owner) ^
         (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull)) *
        0xBF58476D1CE4E5B9ull;
    return &kept[(mixed >> (64 - std::countr_zero(Size))) & ~size_t{1}];
}

/* The answer kept for owner and name at edition, or null. */
template <class Owner, class Answer, size_t Size>
const KeptAnswer<Owner, Answer> *kept_answer_find(KeptAnswer<Owner, Answer> (&kept)[Size],
                                                  const Owner *owner, t_symbol *name,
                                                  uint64_t edition) noexcept
{
    const KeptAnswer<Owner, Answer> *set = kept_answer_set(kept, owner, name);
    if (set[0].holds(owner, name, edition)) return &set[0];
    if (set[1].holds(owner, name, edition)) return &set[1];
    return nullptr;
}

/* Keeps an answer found for owner and name at edition: in the place of an older one for them,
   else first in its set, the answer there before moving second (the two pairs asked for most
   lately stay). */
template <class Owner, class Answer, size_t Size>
void kept_answer_keep(KeptAnswer<Owner, Answer> (&kept)[Size], const Owner *owner,
                      t_symbol *name, uint64_t edition, Answer answer) noexcept
{
    KeptAnswer<Owner, Answer> *set = kept_answer_set(kept, owner, name);
    if (set[1].owner == owner && set[1].name == name) {
        set[1] = {owner, name, edition, answer};
        return;
    }
    if (set[0].owner != owner || set[0].name != name) set[1] = set[0];
    set[0] = {owner, name, edition, answer};
}
