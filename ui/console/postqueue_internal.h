// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's ring of pending lines: a fixed number of pointer slots that carries lines
   from the threads that post them to the console model, which takes them over on the main
   thread. Any number of posting threads push, one pointer at a time under the ring's lock;
   the one consumer drains a chunk at a time without it. The ring copies pointers only: what
   they point to belongs to whoever holds the pointer. One slot always stays empty, so equal
   indices mean an empty ring and at most capacity - 1 lines wait. */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/internal_api.h"

struct t_postqueue {
    int32_t capacity;            /* slots */
    std::atomic<int32_t> read;   /* next slot to take; stored by the consumer and the resize */
    std::atomic<int32_t> write;  /* next slot to fill; stored under the lock */
    std::mutex lock;             /* every push and the resize; never the pop. A plain mutex:
                                    the toolkit's critical section here inherits priority,
                                    and then every contended push enters the kernel */
    void **slots;                /* sysmem block of capacity pointers; null when capacity is 0 */
    int32_t allocated;           /* the count the slots were made for */
};

/* Initialises the record in memory the owner supplies (not yet constructed), with the
   capacity the preference "zolwindow_queuesize" has now; answers the record. Without memory
   for the slots the capacity is 0 and every push answers full. */
ZOL_INTERNAL t_postqueue *postqueue_init(void *memory) noexcept;
/* As postqueue_init with capacity slots. */
ZOL_INTERNAL t_postqueue *postqueue_initcapacity(void *memory, int32_t capacity) noexcept;
/* A ring of capacity slots in a sysmem block of its own, freed with postqueue_free; null when
   memory is short. */
ZOL_INTERNAL t_postqueue *postqueue_new(int32_t capacity) noexcept;
ZOL_INTERNAL void postqueue_free(t_postqueue *x) noexcept;
/* How many pointers wait; the consumer's thread. */
ZOL_INTERNAL int32_t postqueue_count(t_postqueue *x) noexcept;
/* Frees the slots and ends the record's life; the owner frees the memory. Nothing may push
   or pop any more. */
ZOL_INTERNAL void postqueue_destroy(t_postqueue *x) noexcept;
/* Stores one pointer: 0 when stored, 1 when the ring was full and nothing was stored. Any
   thread. */
ZOL_INTERNAL int32_t postqueue_push(t_postqueue *x, void *entry) noexcept;
/* Takes the oldest pending pointers, at most the preference "zolwindow_dequeuesize" has now,
   in push order, into a new block at *block that the caller frees with sysmem_freeptr; answers
   their count. 0 leaves *block null and allocates nothing; so does a block that cannot be had,
   and the entries stay. The one consumer only; never while a resize runs. */
ZOL_INTERNAL int32_t postqueue_pop(t_postqueue *x, void ***block) noexcept;
/* Gives the ring count slots, under the lock, when count differs from the count the slots were
   made for; the pending pointers move over in order, and a count too small for them grows to
   hold them all. When the new slots cannot be had the ring stays as it was (a later resize
   tries again). The consumer's thread, never during a pop. */
ZOL_INTERNAL void postqueue_resize(t_postqueue *x, int32_t count) noexcept;
