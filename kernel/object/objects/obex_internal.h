// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-object storage inside the kernel: the registration record that sits in an obex's owner
   pointer, the obex container that carries an obex for an object without inlets, and the calls
   freeobject and message lookup use. */
#pragma once

#include <atomic>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_object.h"

/* Record flags */
#define OBEX_FLAG_SELF 0x1u        /* attached to itself: receives its own notifications */
#define OBEX_FLAG_REGISTERED 0x2u
#define OBEX_FLAG_CLIENTS 0x4u     /* has attached clients */
#define OBEX_FLAG_SCHEDULED 0x10u  /* scheduled calls are pending for the object */
#define OBEX_FLAG_DEFERRED 0x20u   /* deferred calls are pending for the object */
#define OBEX_FLAG_BOXREADY 0x40u   /* a box whose construction ended (jbox_ready) */
#define OBEX_FLAG_DEFERRED_NAME 0x80u /* registered, its entry not yet in the name table */
#define OBEX_FLAG_BOXKEEPS 0x100u  /* a box keeps view keys, frozen names or its attributes'
                                      attributes until it is ready */

/* The notify cache before its first look-up. */
#define OBEX_NOTIFY_UNKNOWN ((method)(intptr_t)74)

struct reg_object;

/* The registration record: one kernel block per obex, cleared when made; the 32-bit fields sit in
   pairs to keep it small, as every box has two. A registered object's namespace and name are
   its registry entry's (registration), which only registered objects have. The registry changes
   the attached-to fields and the registration under its lock; flags, notify, retain and the
   fixed slots are read without it, so they are read and written atomically. */
typedef struct obex_record {
    uint32_t flags;                  /* OBEX_FLAG_ bits */
    int32_t retain;                  /* 1 when made; the last freeobject takes it to 0 */
    method notify;                   /* its "notify" method, OBEX_NOTIFY_UNKNOWN until looked up */
    t_object *attributes;            /* fixed slot of "attributes" */
    t_object *patcher;               /* fixed slot of "#P" */
    t_object *box;                   /* fixed slot of "#B" */
    t_object *scheduler;             /* fixed slot of "#S" */
    /* The registered objects this one is a client of: null for none, that object for one, a
       t_linklist of them marked by the low bit for two or more. Written under the registry
       lock; atomic, as a free reads it without the lock. */
    void *attached;
    struct reg_object *registration; /* the registry entry while registered */
} t_obex_record;

/* Shaped as an inlet record (short header, then the inlet's fields), so that an object's obex
   is read from its first inlet the same way whether that is a real inlet or this container.
   The inlet record keeps its obex field at the same offset. */
typedef struct obex_container {
    t_messlist *messlist;  /* short header */
    t_ptr_int magic;
    t_object *receiver;
    t_object *owner;       /* the object whose first inlet this is */
    t_symbol *type;
    method fun;
    struct inlet *next;
    void *sources;
    char flags;
    t_hashtab *obex;       /* the owner's obex (or bare record); freed with the container while
                              it holds one */
} t_obex_container;

/* Where an object of class c keeps its obex pointer: in the instance at a positive offset, or,
   for a full-header class without one, behind its first inlet. */
inline t_hashtab **obex_instance_slot(t_object *x, t_class *c) noexcept
{
    if (!c || c->c_obexoffset <= 0) return nullptr;
    return reinterpret_cast<t_hashtab **>(reinterpret_cast<char *>(x) + c->c_obexoffset);
}

inline bool obex_behind_inlet(t_class *c) noexcept
{
    return c && c->c_obexoffset == 0 && !c->c_tiny;
}

/* An object whose obex lives behind its first inlet and holds nothing but the record's fixed
   slots keeps the record alone there, marked by the low bit, in place of a table: most boxes'
   objects never store anything else, and the table would be two thirds of their obex. The
   table is made, around the same record, when something else is stored or a caller asks
   for the table itself. */
constexpr uintptr_t obex_bare_mark = 1;

inline bool obex_isbare(const t_hashtab *word) noexcept
{
    return (reinterpret_cast<uintptr_t>(word) & obex_bare_mark) != 0;
}

inline t_obex_record *obex_bare_record(const t_hashtab *word) noexcept
{
    return reinterpret_cast<t_obex_record *>(reinterpret_cast<uintptr_t>(word) & ~obex_bare_mark);
}

/* What an object known to be live keeps as its obex (no live test): its table, a bare record
   (obex_isbare), or null when it has none. Inline: every freeobject asks it twice, and most
   objects hold none. */
inline t_hashtab *obex_word(t_object *x) noexcept
{
    t_class *c = object_class_of(x);
    if (t_hashtab **slot = obex_instance_slot(x, c))
        return std::atomic_ref<t_hashtab *>(*slot).load(std::memory_order_acquire);
    if (obex_behind_inlet(c) && x->o_inlet)
        return reinterpret_cast<t_obex_container *>(x->o_inlet)->obex;
    return nullptr;
}

/* The obex table of an object known to be live; null when it has none or only a bare record. */
inline t_hashtab *obex_find(t_object *x) noexcept
{
    t_hashtab *word = obex_word(x);
    return obex_isbare(word) ? nullptr : word;
}

/* The record of what obex_word answered (a table's owner pointer or a bare record), or null. */
inline t_obex_record *obex_table_record(t_hashtab *obex) noexcept
{
    if (obex_isbare(obex)) return obex_bare_record(obex);
    return static_cast<t_obex_record *>(hashtab_getowner(obex));
}

/* The registration record of a live object's obex, or null. Inline: attribute look-ups and
   notifications ask it on every call. */
inline t_obex_record *obex_record(t_object *x) noexcept
{
    t_hashtab *obex = obex_word(x);
    return obex ? obex_table_record(obex) : nullptr;
}

/* Starts bringing in a live object's obex table (step 0) or, reading the table, its record
   (step 1), which freeing the object reads first; changes nothing. */
inline void obex_prefetch(t_object *x, int step) noexcept
{
    t_hashtab *obex = obex_word(x);
    if (!obex) return;
    if (obex_isbare(obex)) {
        if (step == 0) __builtin_prefetch(obex_bare_record(obex));
    } else if (step == 0) {
        __builtin_prefetch(obex);
    } else if (t_obex_record *record = obex_table_record(obex)) {
        __builtin_prefetch(record);
    }
}

ZOL_EXTERN_C_BEGIN

/* object_obex_lookup for an object known to be live; key and out_value are not null. */
ZOL_INTERNAL t_zol_err obex_lookup(t_object *x, t_symbol *key, t_object **out_value) ZOL_NOEXCEPT;
/* The "#P" and "#S" values of a live object, as obex_lookup answers them (null when unset or
   the object has no obex), read straight from the record's fixed slots: the scheduler's tick
   lock is looked up through them on every cord change and every box freed. */
ZOL_INTERNAL t_object *obex_patcher_of(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *obex_scheduler_of(t_object *x) ZOL_NOEXCEPT;
/* obex_scheduler_of, and obex_patcher_of into *patcher, from one look-up of x's table: each
   cord made and each box freed asks for both. */
ZOL_INTERNAL t_object *obex_scheduler_and_patcher_of(t_object *x, t_object **patcher) ZOL_NOEXCEPT;
/* object_obex_storeflags for an object known to be live; key is not null. */
ZOL_INTERNAL t_zol_err obex_store(t_object *x, t_symbol *key, t_object *value,
                                  int32_t flags) ZOL_NOEXCEPT;
/* object_obex_enforce for an object known to be live: its table, made (around a bare record
   the object kept) when missing. */
ZOL_INTERNAL t_hashtab *obex_enforce(t_object *x) ZOL_NOEXCEPT;
/* The record, making the obex when missing (a bare record where the object can keep one);
   null when the object cannot carry one. */
ZOL_INTERNAL t_obex_record *obex_record_enforce(t_object *x) ZOL_NOEXCEPT;
/* freeobject's last step for the obex: detaches the object from what it is still attached to,
   frees the record and the table (values by their flags, the dump outlet kept) and clears
   the pointer. */
ZOL_INTERNAL void obex_free(t_object *x) ZOL_NOEXCEPT;
/* obex_free for what obex_word answered for x (a table or a bare record). */
ZOL_INTERNAL void obex_free_table(t_object *x, t_hashtab *obex) ZOL_NOEXCEPT;
/* Frees an obex container (made when an object without an inlet gets its obex) and the obex it
   still holds; null is ignored. */
ZOL_INTERNAL void obex_container_free(struct inlet *container) ZOL_NOEXCEPT;
/* The per-object method object for a selector, or null: only for classes marked as having
   per-object methods. */
ZOL_INTERNAL t_object *obex_method_object(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
/* The function object_method would reach for a selector: the per-object method first, then
   the class's; null when there is none. */
ZOL_INTERNAL method obex_findmethod(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
