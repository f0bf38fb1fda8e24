// SPDX-License-Identifier: GPL-3.0-or-later
/* The lock of a clock list. The thread running a list takes it once for every clock it fires,
   and each atomic operation there costs as much as the rest of a clock's firing, so:
   - Letting go is a plain release store. No one sleeps on the word (a lock whose waiters sleep
     must exchange it to learn whether to wake one): the lock is held for a few list steps and
     never while a clock runs, so a waiter spins, yields, and only when its holder was put off
     the processor naps in short steps.
   - While a thread runs the list it may hold the lock biased to itself: its own takings then
     only mark it inside (no atomic operation), and any other thread takes the word, asks the
     runner to keep out, runs a barrier on every thread of the process and waits until the
     runner is outside. That barrier costs microseconds, paid only by the rare taker from
     another thread during a run. Without such a barrier on the system the lock is never
     biased.
   The runner's state (biased here, word taken in its own name) is read by the runner alone.
   Lives zeroed (unlocked, unbiased) inside the scheduler's own memory. */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/thread_os.h"

class ClockListLock;

/* The lock biased to this thread, if any. */
inline __attribute__((tls_model("initial-exec"))) thread_local constinit ClockListLock
    *clocklist_biasedhere = nullptr;

class ClockListLock {
public:
    void lock() noexcept
    {
        if (clocklist_biasedhere == this) {
            enter_biased(true);
            return;
        }
        take_word();
        keep_runner_out();
    }
    bool try_lock() noexcept
    {
        if (clocklist_biasedhere == this) return enter_biased(false);
        if (!try_word()) return false;
        if (!flag(runner).load(std::memory_order_relaxed)) return true;
        release_word();  // a running list counts as held: no barrier, no wait
        return false;
    }
    void unlock() noexcept
    {
        if (clocklist_biasedhere == this) {
            unlock_biasedhere();
            return;
        }
        if (flag(revoked).load(std::memory_order_relaxed))
            flag(revoked).store(0, std::memory_order_release);
        release_word();
    }

    /* lock and unlock for the thread the lock is biased to, which knows it is: the same
       steps without asking again. */
    void lock_biasedhere() noexcept { enter_biased(true); }
    void unlock_biasedhere() noexcept
    {
        if (runner_tookword) [[unlikely]] {
            runner_tookword = 0;
            release_word();
        } else {
            flag(inside).store(0, std::memory_order_release);
        }
    }

    /* lock_biasedhere's usual case alone, in line: true when held with no word taken, and
       leave_biasedonly then lets go; false, holding nothing, when a taker from another thread
       keeps the runner out. */
    bool enter_biasedonly() noexcept
    {
        flag(inside).store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!flag(revoked).load(std::memory_order_acquire)) [[likely]]
            return true;
        flag(inside).store(0, std::memory_order_release);
        return false;
    }
    void leave_biasedonly() noexcept { flag(inside).store(0, std::memory_order_release); }

    /* The thread about to run the list biases the lock to itself until bias_end; false (and
       nothing to end) when it is biased already, here or to another runner, or the system
       cannot bias it. Not while holding it. */
    bool bias_begin() noexcept
    {
        if (clocklist_biasedhere == this || !os_process_barrier_available()) return false;
        take_word();
        bool taken = !flag(runner).load(std::memory_order_relaxed);
        if (taken) flag(runner).store(1, std::memory_order_relaxed);
        release_word();
        if (!taken) return false;
        previous_biased = clocklist_biasedhere;
        clocklist_biasedhere = this;
        return true;
    }
    void bias_end() noexcept
    {
        clocklist_biasedhere = previous_biased;
        previous_biased = nullptr;
        take_word();
        flag(runner).store(0, std::memory_order_relaxed);
        release_word();
    }

private:
    static constexpr uint32_t free_state = 0;
    static constexpr uint32_t held_state = 1;
    static constexpr int spin_tries = 200;
    static constexpr int yield_tries = 50;
    static constexpr std::chrono::microseconds nap{20};

    static std::atomic_ref<uint32_t> flag(uint32_t &field) noexcept
    {
        return std::atomic_ref<uint32_t>(field);
    }
    bool looks_free() noexcept { return flag(word).load(std::memory_order_relaxed) == free_state; }
    bool try_word() noexcept
    {
        uint32_t expected = free_state;
        return flag(word).compare_exchange_strong(expected, held_state, std::memory_order_acquire,
                                                  std::memory_order_relaxed);
    }
    void take_word() noexcept
    {
        if (!try_word()) wait_for([this] { return looks_free() && try_word(); });
    }
    void release_word() noexcept { flag(word).store(free_state, std::memory_order_release); }

    // The runner marks itself inside, then looks for a taker from another thread; the taker
    // marks its claim, then runs the process barrier, so that one of the two sees the other.
    // Kept out, it takes the word like anyone (or, not waiting, fails).
    bool enter_biased(bool wait) noexcept
    {
        flag(inside).store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!flag(revoked).load(std::memory_order_acquire)) [[likely]]
            return true;
        flag(inside).store(0, std::memory_order_release);
        if (wait) take_word();
        else if (!try_word()) return false;
        runner_tookword = 1;
        return true;
    }
    void keep_runner_out() noexcept
    {
        if (!flag(runner).load(std::memory_order_relaxed)) return;
        flag(revoked).store(1, std::memory_order_relaxed);
        os_process_barrier();
        if (flag(inside).load(std::memory_order_acquire))
            wait_for([this] { return !flag(inside).load(std::memory_order_acquire); });
    }

    template <class Ready>
    [[gnu::noinline]] static void wait_for(Ready ready) noexcept
    {
        for (int i = 0; i < spin_tries; ++i) {
            if (ready()) return;
        }
        for (int i = 0; i < yield_tries; ++i) {
            std::this_thread::yield();
            if (ready()) return;
        }
        for (;;) {
            std::this_thread::sleep_for(nap);
            if (ready()) return;
        }
    }

    uint32_t word;     // plain, so the zeroed scheduler memory is an unlocked lock
    uint32_t runner;   // 1 while biased to a running thread; changed under the word
    uint32_t inside;   // the runner is inside on its bias
    uint32_t revoked;  // a taker from another thread holds the word and keeps the runner out
    uint32_t runner_tookword;        // the runner's own taking went through the word
    ClockListLock *previous_biased;  // restored at bias_end; the runner's
};
