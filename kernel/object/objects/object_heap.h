// SPDX-License-Identifier: GPL-3.0-or-later
/* Memory for small objects: 64 KB chunks of equal slots, carved from 4 MB regions that are never
   given back. Telling a live object from any other pointer is then a look-up among a few regions
   and a slot check beside the object, instead of a table of every object in the process, and
   making an object needs no general-purpose allocation. Any thread. */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"

/* Largest object size served from slots; bigger objects go to the general allocator. Large
   enough for a patcher, so the objects checked most often are told live without a lock. */
constexpr size_t objectheap_max_size = 2048;

/* A slot of at least size bytes (16-byte aligned, or only 8 when size rounded up to 8 is an odd
   multiple of 8; contents undefined), or null when size is too big or memory ran out. */
ZOL_INTERNAL void *objectheap_alloc(size_t size) noexcept;
/* objectheap_alloc telling where the new slot's state byte lies, for objectheap_still_live. */
ZOL_INTERNAL void *objectheap_alloc_slot(size_t size, const uint8_t **state) noexcept;

/* An arena: slots of size bytes on chunks of their own, so that objects made from it lie side by
   side with no others among them. Its number (from 1), or 0 when size is too big or no arena is
   left; arenas are never given back. */
ZOL_INTERNAL int32_t objectheap_arena_new(size_t size) noexcept;
/* objectheap_alloc_slot from an arena of objectheap_arena_new; null when the arena is not one
   or its slots are smaller than size. */
ZOL_INTERNAL void *objectheap_alloc_arena_slot(int32_t arena, size_t size,
                                               const uint8_t **state) noexcept;

/* Transient slots, for what one thread makes to free soon after, reads by itself and shows no
   other thread (a document it parses): from begin to end, every slot this thread takes comes
   from transient chunks, handed out front to back and never again. A transient chunk whose
   slots all came back is carved anew for any size, so a document freed piece by piece makes
   room for what is made from it. Calls nest. */
ZOL_INTERNAL void objectheap_transient_begin() noexcept;
ZOL_INTERNAL void objectheap_transient_end() noexcept;
/* True when x lies in a transient chunk: a thread made it to free soon after. */
ZOL_INTERNAL bool objectheap_istransient(const void *x) noexcept;

/* A bulk of objects is made from begin to end (a large document loaded): the regions the heap
   takes meanwhile come in huge pages, 2 MB a fault instead of 4 KB, since the bulk fills them.
   At the end, when the heap grew, pages a huge page brought in that nothing wrote to are given
   back. Calls nest; any thread. */
ZOL_INTERNAL void objectheap_bulk_begin() noexcept;
ZOL_INTERNAL void objectheap_bulk_end() noexcept;

/* Gives a slot back; its magic word is cleared first. Pointers that are not allocated slots are
   ignored (answer false). */
ZOL_INTERNAL bool objectheap_free(void *x) noexcept;

/* Gives back a slot that objectheap_check_slot found live earlier, at the state byte it
   answered: neither the region nor the chunk's header is read again, as a slot never moves.
   False when the slot was given back meanwhile. */
ZOL_INTERNAL bool objectheap_free_at(void *x, const uint8_t *state) noexcept;
/* Gives back a live slot no other thread can reach (its owner's alone, never handed out): its
   state is turned without a locked exchange. */
ZOL_INTERNAL bool objectheap_free_unseen(void *x) noexcept;
/* Plain memory for the small records kernel objects keep (entry lists, texts, atom lists): a
   heap slot when the size fits and the heap is on, else a kernel block (sysmem). Such a block is
   never taken for a live object, whatever bytes it holds. Contents undefined. */
ZOL_INTERNAL void *smallblock_alloc(size_t size) noexcept;
/* Gives back a block of smallblock_alloc, or any kernel block; null is ignored. */
ZOL_INTERNAL void smallblock_free(void *block) noexcept;

/* True when x lies in memory of the heap (allocated or not). */
ZOL_INTERNAL bool objectheap_contains(const void *x) noexcept;

/* True when x is the start of an allocated slot whose magic word (the second pointer-sized word)
   equals magic. */
ZOL_INTERNAL bool objectheap_islive(const void *x, intptr_t magic) noexcept;

/* Both questions in one look-up: -1 when x is not heap memory, else 1 when it is a live slot
   whose magic word equals magic, 0 when not. */
ZOL_INTERNAL int objectheap_check(const void *x, intptr_t magic) noexcept;

/* objectheap_check that also tells, when x is the start of a slot (live or not), where the
   slot's state byte lies (else state is null). A slot never moves and its chunk keeps its slot
   size for good, so a caller keeping both can ask again with objectheap_still_live, which
   answers as objectheap_check would, whatever was freed or made since. Returned in registers. */
struct ObjectHeapSlotCheck {
    const uint8_t *state;
    int answer;
};
ZOL_INTERNAL ObjectHeapSlotCheck objectheap_check_slot(const void *x, intptr_t magic) noexcept;

constexpr uint8_t objectheap_slot_taken = 1;

inline bool objectheap_still_live(const uint8_t *state, const void *x, intptr_t magic) noexcept
{
    if (std::atomic_ref<uint8_t>(*const_cast<uint8_t *>(state)).load(std::memory_order_acquire) !=
        objectheap_slot_taken) {
        return false;
    }
    auto *words = const_cast<intptr_t *>(static_cast<const intptr_t *>(x));
    return std::atomic_ref<intptr_t>(words[1]).load(std::memory_order_relaxed) == magic;
}

/* What the heap holds: bytes in slots handed out, and bytes taken from the system. */
struct ObjectHeapUse {
    size_t in_slots = 0;
    size_t reserved = 0;
};
ZOL_INTERNAL ObjectHeapUse objectheap_use() noexcept;

/* The heap's choice below, made on first use (objectheap_choose); -1 until then. */
ZOL_INTERNAL bool objectheap_choose() noexcept;
ZOL_INTERNAL extern std::atomic<int8_t> objectheap_chosen;

/* Whether new objects come from the heap. On by default; off in sanitizer builds, where every
   object is its own allocation so use-after-free and leak reports stay exact, unless the
   environment variable ZOL_OBJECT_MEMORY is "slots". ZOL_OBJECT_MEMORY=malloc turns it off.
   Inline, one load once chosen: asked on every object and record made. */
inline bool objectheap_enabled() noexcept
{
    const int8_t chosen = objectheap_chosen.load(std::memory_order_relaxed);
    return chosen >= 0 ? chosen != 0 : objectheap_choose();
}
