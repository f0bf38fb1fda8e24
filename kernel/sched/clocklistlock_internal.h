// SPDX-License-Identifier: GPL-3.0-or-later
/* The lock of a clock list. The thread running a list takes it once for every clock it fires,
   so letting go must be cheap: a plain release store, where a lock whose waiters sleep on the
   word must exchange it to learn whether to wake one, and each atomic exchange costs as much as
   the rest of a clock's firing. No one sleeps on the word, then: the lock is held for a few list
   steps and never while a clock runs, so a waiter spins a little, then yields, and only a waiter
   whose holder was put off the processor naps in short steps until it gets the lock. Lives
   zeroed (unlocked) inside the scheduler's own memory. */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class ClockListLock {
public:
    void lock() noexcept
    {
        if (!try_lock()) lock_contended();
    }
    bool try_lock() noexcept
    {
        uint32_t expected = free_state;
        return word().compare_exchange_strong(expected, held_state, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }
    void unlock() noexcept { word().store(free_state, std::memory_order_release); }

private:
    static constexpr uint32_t free_state = 0;
    static constexpr uint32_t held_state = 1;
    static constexpr int spin_tries = 200;
    static constexpr int yield_tries = 50;
    static constexpr std::chrono::microseconds nap{20};

    std::atomic_ref<uint32_t> word() noexcept { return std::atomic_ref<uint32_t>(state); }
    bool looks_free() noexcept { return word().load(std::memory_order_relaxed) == free_state; }

    [[gnu::noinline]] void lock_contended() noexcept
    {
        for (int i = 0; i < spin_tries; ++i) {
            if (looks_free() && try_lock()) return;
        }
        for (int i = 0; i < yield_tries; ++i) {
            std::this_thread::yield();
            if (looks_free() && try_lock()) return;
        }
        for (;;) {
            std::this_thread::sleep_for(nap);
            if (looks_free() && try_lock()) return;
        }
    }

    uint32_t state;  // plain, so the zeroed scheduler memory is an unlocked lock
};
