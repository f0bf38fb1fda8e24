// SPDX-License-Identifier: GPL-3.0-or-later
/* A set of pointers in one flat open-addressing table: the kernel's bookkeeping sets (live
   objects, objects being freed) add and remove on every object's life, so they must not
   allocate per member. Not locked: its owner serialises access. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/* Linear probing with backward-shift removal: no tombstones, so a long-running process that
   makes and frees millions of objects keeps short probe runs. */
class PointerSet {
public:
    bool insert(const void *x)
    {
        if ((count_ + 1) * 2 > slots_.size()) grow();  // at most half full: short probe runs
        size_t i = find_slot(x);
        if (slots_[i] == x) return true;
        slots_[i] = x;
        ++count_;
        return true;
    }

    bool contains(const void *x) const
    {
        if (slots_.empty()) return false;
        return slots_[find_slot(x)] == x;
    }

    void erase(const void *x)
    {
        if (slots_.empty()) return;
        size_t hole = find_slot(x);
        if (slots_[hole] != x) return;
        size_t mask = slots_.size() - 1;
        // Pull later members of the run back so every member stays reachable from its home.
        for (size_t next = (hole + 1) & mask; slots_[next]; next = (next + 1) & mask) {
            size_t home = home_of(slots_[next]);
            bool movable = hole <= next ? (home <= hole || home > next)
                                        : (home <= hole && home > next);
            if (movable) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = nullptr;
        --count_;
    }

private:
    size_t home_of(const void *x) const
    {
        // Fibonacci hashing: the top bits of the product spread aligned, clustered addresses.
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(x));
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    size_t find_slot(const void *x) const
    {
        size_t mask = slots_.size() - 1;
        size_t i = home_of(x);
        while (slots_[i] && slots_[i] != x) i = (i + 1) & mask;
        return i;
    }

    void grow()
    {
        std::vector<const void *> old(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
        old.swap(slots_);  // throws before anything changes when memory is short
        shift_ = 64;
        for (size_t size = slots_.size(); size > 1; size >>= 1) --shift_;
        count_ = 0;
        for (const void *x : old)
            if (x) {
                slots_[find_slot(x)] = x;
                ++count_;
            }
    }

    std::vector<const void *> slots_;  // size a power of two, or empty
    size_t count_ = 0;
    int shift_ = 64;  // 64 - log2(slot count)
};
