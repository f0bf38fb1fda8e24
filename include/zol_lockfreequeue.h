// SPDX-License-Identifier: GPL-3.0-or-later
/* The lock-free queue: a fixed ring of equally sized elements through which one thread hands
   data to another without a lock and without ever waiting. Exactly one thread pushes and one
   thread pops at a time (they may be different threads); two producers or two consumers at
   once are not supported. Push and pop allocate nothing and make no system call. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct lockfreequeue t_lockfreequeue;

/* Results of push and pop. */
enum {
    ZOL_LOCKFREEQUEUE_OK = 0,    /* the element was copied in (push) or out (pop) */
    ZOL_LOCKFREEQUEUE_NONE = 1,  /* push: no free slot (full); pop: no element (empty) */
    ZOL_LOCKFREEQUEUE_BUSY = 2   /* the other side is still copying the one slot: try later */
};

/* A new, empty queue. A capacity below 2 becomes 32 and an element size of 0 or less becomes 8;
   both are then rounded up to a power of two, so elements of 12 bytes get 16-byte slots and
   push and pop copy 16 bytes. Null when memory is short or the ring would pass 2^30 slots or
   2^31 bytes. Any thread; free it with lockfreequeue_free once neither side uses it. */
ZOL_API t_lockfreequeue *lockfreequeue_new(int32_t capacity, int32_t elemsize) ZOL_NOEXCEPT;
/* Producer side: copies one slot's worth of bytes from element. ZOL_LOCKFREEQUEUE_NONE when
   the queue is full, ZOL_LOCKFREEQUEUE_BUSY when it is full and the consumer is still copying
   the oldest element out; nothing is copied then. A null queue or element answers NONE. */
ZOL_API int32_t lockfreequeue_push(t_lockfreequeue *q, const void *element) ZOL_NOEXCEPT;
/* Consumer side: copies the oldest element into buffer (one slot's worth of bytes).
   ZOL_LOCKFREEQUEUE_NONE when the queue is empty, ZOL_LOCKFREEQUEUE_BUSY when the only element
   is still being copied in; nothing is copied then. A null queue or buffer answers NONE. */
ZOL_API int32_t lockfreequeue_pop(t_lockfreequeue *q, void *buffer) ZOL_NOEXCEPT;
/* Frees the ring; elements still in it are dropped (the queue never owns what they point to).
   A null queue is ignored. */
ZOL_API void lockfreequeue_free(t_lockfreequeue *q) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
