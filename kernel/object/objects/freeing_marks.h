// SPDX-License-Identifier: GPL-3.0-or-later
/* The objects inside freeobject, on any thread: registering refuses them. Every object freed is
   marked and unmarked, so each thread marks in a record of its own, with plain stores and no
   lock; a look from any thread walks every thread's record. Frees nested deeper than a record
   holds go to one shared set under a lock. The record also counts the frees of full-header
   objects open on its thread, so that count is kept without a shared write too. */
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/internal_api.h"

/* One thread's open frees, innermost last. Records are listed for good and handed to a new
   thread when theirs ends, so a look never meets freed memory. */
struct FreeingMarks {
    static constexpr uint32_t size = 32;
    std::atomic<const void *> objects[size] = {};
    uint32_t depth = 0;  // its thread's only
    std::atomic<int64_t> counted{0};  // written by its thread only; read by any
    std::atomic<bool> taken{true};
    FreeingMarks *next = nullptr;  // set before the record is listed, then never changed
};

ZOL_INTERNAL extern __attribute__((tls_model("initial-exec"))) thread_local constinit
    FreeingMarks *freeing_marks_mine;

/* freeing_mark_add and freeing_mark_remove when the thread has no record or it is full. */
ZOL_INTERNAL int32_t freeing_mark_add_slow(const void *x) noexcept;
ZOL_INTERNAL void freeing_mark_remove_slow(const void *x) noexcept;

/* Takes the record of this thread, or null when it has none and cannot have one. */
ZOL_INTERNAL FreeingMarks *freeing_marks_take() noexcept;
/* Counted frees when no record can be had. */
ZOL_INTERNAL extern std::atomic<int64_t> freeing_counted_shared;

/* True while some thread has x marked. */
ZOL_INTERNAL bool freeing_mark_contains(const void *x) noexcept;

/* Marks x, answering what freeing_mark_remove takes back on the same thread. */
inline int32_t freeing_mark_add(const void *x) noexcept
{
    FreeingMarks *mine = freeing_marks_mine;
    if (!mine || mine->depth >= FreeingMarks::size) return freeing_mark_add_slow(x);
    const uint32_t at = mine->depth++;
    mine->objects[at].store(x, std::memory_order_release);
    return static_cast<int32_t>(at);
}

inline void freeing_mark_remove(const void *x, int32_t mark) noexcept
{
    if (mark < 0) {
        freeing_mark_remove_slow(x);
        return;
    }
    // Frees nest, so the last one marked on this thread is the first to end.
    FreeingMarks *mine = freeing_marks_mine;
    mine->objects[mark].store(nullptr, std::memory_order_release);
    mine->depth = static_cast<uint32_t>(mark);
}

/* Counts a free open on this thread, answering the counter that freeing_count_leave lowers. */
inline std::atomic<int64_t> *freeing_count_enter() noexcept
{
    FreeingMarks *mine = freeing_marks_mine ? freeing_marks_mine : freeing_marks_take();
    if (!mine) {
        freeing_counted_shared.fetch_add(1, std::memory_order_relaxed);
        return &freeing_counted_shared;
    }
    mine->counted.store(mine->counted.load(std::memory_order_relaxed) + 1,
                        std::memory_order_relaxed);
    return &mine->counted;
}

inline void freeing_count_leave(std::atomic<int64_t> *counter) noexcept
{
    if (counter == &freeing_counted_shared) {
        counter->fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    counter->store(counter->load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}

/* The frees open on all threads: a sum of counts each read on its own, so a snapshot only. */
ZOL_INTERNAL int64_t freeing_count_total() noexcept;
