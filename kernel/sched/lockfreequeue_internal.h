// SPDX-License-Identifier: GPL-3.0-or-later
/* The lock-free queue's record, for the kernel records that embed one (the schedule queue) and
   for tests that start the counters near their wrap. The counters only ever go up, by two per
   element: an odd counter means its side is copying a slot. */
#pragma once

#include "platform/internal_api.h"
#include "zol_lockfreequeue.h"

struct lockfreequeue {
    uint32_t writecount;  /* producer's; read and written atomically */
    uint32_t readcount;   /* consumer's; read and written atomically */
    uint32_t capacity;    /* slots, a power of two */
    uint32_t span;        /* twice the capacity: the counter distance of a full queue */
    uint32_t elemsize;    /* bytes per slot, a power of two */
    char *slots;          /* capacity * elemsize zeroed bytes, a kernel memory block */
};

ZOL_EXTERN_C_BEGIN

/* Sets up a zeroed record: rounds both sizes as lockfreequeue_new does and makes the slots.
   ZOL_ERR_OUT_OF_MEMORY when the slots cannot be had or would be too many; the record stays
   empty then. */
ZOL_INTERNAL t_zol_err lockfreequeue_init(t_lockfreequeue *q, int32_t capacity,
                                          int32_t elemsize) ZOL_NOEXCEPT;
/* Frees the slots of a record set up by lockfreequeue_init and zeroes it; not the record. */
ZOL_INTERNAL void lockfreequeue_release(t_lockfreequeue *q) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
