// SPDX-License-Identifier: GPL-3.0-or-later
/* A recursive lock for data that is read far more often than it is fought over (a dictionary).
   The owning thread's id sits beside a clock-list lock: taking it again on that thread only
   counts, and a free lock costs one atomic exchange each way, where a recursive mutex pays its
   type and owner checks behind two library calls. Only the owner ever finds its own id in the
   owner word (it clears the word before letting go), so that word is read relaxed. Lives zeroed
   (unlocked) inside its owner's memory. */
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/sched/listlock_internal.h"
#include "platform/thread_os.h"

class RecursiveLock {
public:
    void lock() noexcept
    {
        const uint32_t me = os_thread_id();
        if (owner_word().load(std::memory_order_relaxed) == me) {
            ++depth;
            return;
        }
        inner.lock();
        owner_word().store(me, std::memory_order_relaxed);
        depth = 1;
    }
    /* Only the holder may unlock. */
    void unlock() noexcept
    {
        if (--depth) return;
        owner_word().store(0, std::memory_order_relaxed);
        inner.unlock();
    }
    bool held_here() noexcept
    {
        return owner_word().load(std::memory_order_relaxed) == os_thread_id();
    }

private:
    std::atomic_ref<uint32_t> owner_word() noexcept { return std::atomic_ref<uint32_t>(owner); }

    InnerLock inner;
    uint32_t owner;  // thread id of the holder, 0 when free; os_thread_id is never 0
    uint32_t depth;  // holds by the owner; touched by the owner alone
};
