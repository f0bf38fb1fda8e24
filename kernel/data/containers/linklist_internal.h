// SPDX-License-Identifier: GPL-3.0-or-later
/* The linked list's internal calls for other files: class set-up for the kernel's start
   (linklist.cpp), and the hash table's lock and slot access (linklist_core.cpp). A hash table
   slot is a list of lock kind 0, whose critical region is re-entrant, so the table may hold a
   slot's lock across a find and a list call. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"

ZOL_EXTERN_C_BEGIN

/* Kernel start: make the class, then (once the namespace table exists) register it. */
ZOL_INTERNAL void linklist_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void linklist_registerclass(void) ZOL_NOEXCEPT;

/* Takes the read (write = 0) or write side as the list stands; returns what was taken, to be
   handed to linklist_unlock, so a read-only switch in between cannot unpair them. */
ZOL_INTERNAL void *linklist_lock(t_linklist *x, int32_t write) ZOL_NOEXCEPT;
ZOL_INTERNAL void linklist_unlock(t_linklist *x, void *taken, int32_t write) ZOL_NOEXCEPT;

/* linklist_chuckobject for a list that holds object at most once: searches from both ends at
   once, so taking out items near either end (oldest or newest) stays quick in a long list. */
ZOL_INTERNAL t_zol_err linklist_chuckunique(t_linklist *x, void *object) ZOL_NOEXCEPT;
/* linklist_chuckunique that also answers, in ahead, up to count items (not removed ones) that
   come next when items are taken out in list order: those after object, or those before it
   when object was the last item. Answers how many it filled, -1 when object was not listed.
   An owner emptying a list in order asks ahead for what the next removals will read. */
ZOL_INTERNAL int32_t linklist_chuckunique_ahead(t_linklist *x, void *object, void **ahead,
                                                int32_t count) ZOL_NOEXCEPT;

/* Keeps a table of where each item is, for a list that holds each item at most once: taking
   an item out by linklist_chuckunique then finds it at once wherever it lies. Costs a table
   slot per item and a little on every insertion and removal; lasts as long as the list. */
ZOL_INTERNAL void linklist_keyobjects(t_linklist *x) ZOL_NOEXCEPT;

/* Takes the first item out of the list without freeing it, under one hold of the write side:
   false when the list is empty. A list being emptied item by item keeps, at every step, just
   the items still to come; items taken out during a walk of the list are not met again. */
ZOL_INTERNAL bool linklist_takefirst(t_linklist *x, void **object) ZOL_NOEXCEPT;

/* Puts object first in the list, as linklist_insertindex at 0 does, and answers its element
   (for linklist_chuckptr), or null when no element could be made. */
ZOL_INTERNAL t_llelem *linklist_insertfirst(t_linklist *x, void *object) ZOL_NOEXCEPT;

/* Starts bringing in the elements a linklist_chuckptr of element will change: the element's
   neighbours when near is nonzero (the element is read, so ask for it first with near 0).
   Changes nothing; the element must be one of a list's. */
ZOL_INTERNAL void linklist_prefetchelement(const t_llelem *element, int32_t near) ZOL_NOEXCEPT;

/* The first entry of a slot list with the key, skipping removed ones; the caller holds the
   list's lock. */
ZOL_INTERNAL t_hashtab_entry *hashtab_slotfind(t_linklist *x, t_symbol *key) ZOL_NOEXCEPT;
/* The same under the list's read side: the entry's index, -1 when absent. */
ZOL_INTERNAL t_atom_long hashtab_slotlookup(t_linklist *x, t_hashtab_entry **out_entry,
                                            t_symbol *key) ZOL_NOEXCEPT;

/* The same, copying out what the entry holds (each out pointer may be null) before the read
   side is let go: false when the key is absent. One call for the most common table read. */
ZOL_INTERNAL bool hashtab_slotread(t_linklist *x, t_symbol *key, t_object **value,
                                   int32_t *flags, t_hashtab_entry **entry) ZOL_NOEXCEPT;

/* Calls visit(entry, argument) for each entry of a slot list in chain order, all under one hold
   of the list's read side: visit must not use the table, send messages or take other locks. */
ZOL_INTERNAL void hashtab_slotvisit(t_linklist *x, void (*visit)(t_hashtab_entry *, void *),
                                    void *argument) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
