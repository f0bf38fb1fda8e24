// SPDX-License-Identifier: GPL-3.0-or-later
/* The hash table's internal calls: class set-up for the kernel's start, and the kernel's own
   walks of a table. */
#pragma once

#include <cstddef>
#include <cstring>

#include "kernel/data/containers/hashtab_kept.h"
#include "platform/internal_api.h"
#include "zol_hashtab.h"

ZOL_EXTERN_C_BEGIN

/* Kernel start: make the classes "hashtab" and "hashtab_entry", then (once the namespace table
   exists) register them in "nobox". */
ZOL_INTERNAL void hashtab_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void hashtab_registerclass(void) ZOL_NOEXCEPT;

/* The table's fixed slot count; 0 for null. */
ZOL_INTERNAL int32_t hashtab_slotcount(t_hashtab *x) ZOL_NOEXCEPT;

/* A new list of the table's entry objects in key-listing order, or null when the table is
   empty. The list does not own the entries. */
ZOL_INTERNAL t_linklist *hashtab_entries_tolinklist(t_hashtab *x) ZOL_NOEXCEPT;

/* Calls visit(entry, argument) for every entry, slot 0 first, each slot under one hold of its
   lock: visit must not use the table, send messages, post or take other locks. Cheaper than
   hashtab_funall, which lets go of the lock around every call. */
ZOL_INTERNAL void hashtab_visit(t_hashtab *x, void (*visit)(t_hashtab_entry *, void *),
                                void *argument) ZOL_NOEXCEPT;

/* hashtab_new with room bytes (8-byte aligned, cleared) for the maker after the slots, in the
   table's own block, freed with it; *out_room receives them (null for room 0). */
ZOL_INTERNAL t_hashtab *hashtab_new_withroom(int32_t slotcount, size_t room,
                                            void **out_room) ZOL_NOEXCEPT;
/* The room a table was made with, or null. */
ZOL_INTERNAL void *hashtab_room(t_hashtab *x) ZOL_NOEXCEPT;

/* A number that changes whenever the table may have changed: an entry stored, replaced or
   removed, flags set, the table cleared, or its entries handed to a caller (a walk, an entry
   look-up). Editions are never reused, not even by another table at the same address; 0 for
   null. What was looked up in a table may be kept while its edition stays the same. */
ZOL_INTERNAL uint64_t hashtab_edition(t_hashtab *x) ZOL_NOEXCEPT;

/* hashtab_chuckkey for each of count keys, in order. */
ZOL_INTERNAL void hashtab_chuckkeys(t_hashtab *x, t_symbol *const *keys,
                                    int32_t count) ZOL_NOEXCEPT;

/* The owner pointer: never used by the table itself; the per-object storage keeps an object's
   registration record there. Set before the table is shared. */
ZOL_INTERNAL void hashtab_setowner(t_hashtab *x, void *owner) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* A table's first fields: the owner is read inline, as every look-up in an object's own
   storage starts from it. */
struct hashtab_head {
    t_object ob;
    void *owner;
};

inline void *hashtab_getowner(t_hashtab *x) noexcept
{
    if (!x) return nullptr;
    void *owner = nullptr;  // copied out: the table is no hashtab_head to the compiler
    std::memcpy(&owner, reinterpret_cast<const char *>(x) + offsetof(hashtab_head, owner),
                sizeof owner);
    return owner;
}
