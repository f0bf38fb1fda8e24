// SPDX-License-Identifier: GPL-3.0-or-later
/* The connection node shared by outlets (their connections) and inlets (their sources). Lists
   are doubly linked and always grow at the head; the owner of a list keeps its head. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

struct dll {
    t_object ob;        /* full header */
    struct dll *next;
    struct dll *prev;
    t_object *receiver; /* the receiver; in an inlet's sources: the outlet's own node */
    method fun;         /* cached method for a typed outlet; in an inlet's sources: the outlet */
    uint32_t flags;     /* DLL_FLAG_ bits; atomic_ref: sends on any thread test the monitor bit */
    struct hashtab *obex; /* keyed values, the monitor among them; made on first store; owned */
    /* The receiver's bang, int, float and list entries, valid while the receiver's message
       list is cached_list (entries are only appended or replaced in place). */
    const t_messlist *cached_list;
    const t_messlist *cached_bang;
    const t_messlist *cached_int;
    const t_messlist *cached_float;
    const t_messlist *cached_lists;
    uint64_t live_epoch; /* liveobject_epoch() when the receiver was last found live; atomic_ref */
    /* A cord into an inlet: the outlet's node and the inlet's source entry name each other, so
       the cord leaves the inlet without a search; the first of the two freed clears the other's. */
    struct dll *peer;
};

#define DLL_FLAG_MONITOR ((uint32_t)ZOL_DLL_FLAG_MONITOR)
#define DLL_FLAG_BREAKPOINT ((uint32_t)ZOL_DLL_FLAG_BREAKPOINT)
/* The kernel's own marks: the cord is noted among its receiver's incoming cords; the node has
   left its list while a send on this thread may still step onto it (dll_retire). */
#define DLL_FLAG_INCOMING ((uint32_t)0x100)
#define DLL_FLAG_RETIRED ((uint32_t)0x200)

ZOL_EXTERN_C_BEGIN

/* Kernel initialisation: makes class "dll". */
ZOL_INTERNAL void dll_initclass(void) ZOL_NOEXCEPT;
/* A node linked in front of next (which may be null); null when it cannot be made. */
ZOL_INTERNAL t_dll *dll_new(t_dll *next) ZOL_NOEXCEPT;
/* Unlinks the node from its list, moving *head on when it was the head, and frees it. */
ZOL_INTERNAL void dll_remove(t_dll **head, t_dll *node) ZOL_NOEXCEPT;
/* Unlinks the node from its list as dll_remove does, but keeps it: its next still leads on
   to the nodes after it, so a walk standing on it goes on safely. It is marked retired and
   chained onto *retired through its prev, to be freed by dll_free_retired. */
ZOL_INTERNAL void dll_retire(t_dll **head, t_dll *node, t_dll **retired) ZOL_NOEXCEPT;
/* Frees every node chained onto *retired and empties the chain. */
ZOL_INTERNAL void dll_free_retired(t_dll **retired) ZOL_NOEXCEPT;
/* The send path's view of the monitor: the object stored under "monitor" when the node's
   monitor flag is set, else null. */
ZOL_INTERNAL t_object *dll_monitor(t_dll *node) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* Whether the node has left its list (dll_retire). */
inline bool dll_isretired(const t_dll *node)
{
    return (node->flags & DLL_FLAG_RETIRED) != 0;
}
