// SPDX-License-Identifier: GPL-3.0-or-later
/* The short lock inside the recursive lock. Its holder never takes it again, so it need not be
   recursive: a free lock costs one atomic exchange each way instead of a recursive mutex's
   owner checks. A waiter spins a little, as the holder usually lets go at once, then sleeps on
   the lock word, and the unlock that frees it wakes a sleeper. Lives zeroed (unlocked) inside
   its owner's memory. (A clock list has its own lock, whose unlock is a plain store.) */
#pragma once

#include <atomic>
#include <cstdint>

class InnerLock {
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
    void unlock() noexcept
    {
        if (word().exchange(free_state, std::memory_order_release) == waited_state) {
            word().notify_one();
        }
    }

private:
    static constexpr uint32_t free_state = 0;
    static constexpr uint32_t held_state = 1;
    static constexpr uint32_t waited_state = 2;  // held, and someone may sleep on it
    static constexpr int spin_tries = 200;

    std::atomic_ref<uint32_t> word() noexcept { return std::atomic_ref<uint32_t>(state); }

    [[gnu::noinline]] void lock_contended() noexcept
    {
        for (int i = 0; i < spin_tries; ++i) {
            if (word().load(std::memory_order_relaxed) == free_state && try_lock()) return;
        }
        // Marked waited while taking it, so the unlock that frees it wakes the next sleeper.
        while (word().exchange(waited_state, std::memory_order_acquire) != free_state) {
            word().wait(waited_state, std::memory_order_relaxed);
        }
    }

    uint32_t state;  // plain, so the zeroed scheduler memory is an unlocked lock
};
