// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of cords into objects, by receiver. Spread over shards, each under its own mutex,
   as cords are made and objects freed on several threads; a count of all noted cords lets the
   frees of a process without such cords skip the look-up. Every object freed asks for its
   cords and most have none, so a shard is one open-addressed array (linear probing, at most
   half full): a miss reads one or two neighbouring entries, where a node-based map walked a
   bucket's chain and divided for each node. A receiver may appear several times, once per
   cord; removal shifts the rest of a run back, so no tombstones pile up. Beside the array, a
   shard keeps a small filter with one bit per group of receivers that may have cords: a large
   table is seldom in the cache, the filter of every shard fits in a few kilobytes, and a free
   that finds its bit clear takes no lock at all. Bits are set when a cord is noted and cleared
   only when the shard is rebuilt or emptied, so a set bit may be stale, never a clear one. */
#include "kernel/object/incoming_cords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kernel/object/pointer_shards.h"

namespace {

struct Cord {
    const void *receiver = nullptr;  // null: an empty entry
    t_outlet *from = nullptr;
};

class Shard {
public:
    std::mutex lock;

    bool add(const void *receiver, t_outlet *from)
    {
        if ((used + 1) * 2 > entries.size() && !grow()) return false;
        size_t i = home(receiver);
        while (entries[i].receiver) i = next(i);
        entries[i] = Cord{receiver, from};
        ++used;
        const uint64_t bit = filter_bit(receiver);
        filter[bit / 64].fetch_or(uint64_t{1} << (bit % 64), std::memory_order_relaxed);
        return true;
    }

    /* False when receiver surely has no cord here; read without the lock. A cord noted before
       its receiver is freed was noted before the free began, so its bit is seen. */
    bool may_hold(const void *receiver) const
    {
        const uint64_t bit = filter_bit(receiver);
        return (filter[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1;
    }

    // The place of the first cord into receiver (from the given outlet, unless null), or -1.
    ptrdiff_t find(const void *receiver, const t_outlet *from) const
    {
        if (used == 0) return -1;
        for (size_t i = home(receiver); entries[i].receiver; i = next(i)) {
            if (entries[i].receiver == receiver && (!from || entries[i].from == from))
                return static_cast<ptrdiff_t>(i);
        }
        return -1;
    }

    t_outlet *remove_at(size_t i)
    {
        t_outlet *from = entries[i].from;
        // Backward shift: later entries of the run move into the hole when their home allows.
        for (size_t j = next(i); entries[j].receiver; j = next(j)) {
            const size_t h = home(entries[j].receiver);
            const bool movable = (j > i) ? (h <= i || h > j) : (h <= i && h > j);
            if (movable) {
                entries[i] = entries[j];
                i = j;
            }
        }
        entries[i] = Cord{};
        if (--used == 0) clear_filter();
        return from;
    }

private:
    static constexpr size_t filter_words = 64;  // 4,096 bits

    static uint64_t hash(const void *receiver)
    {
        return reinterpret_cast<uintptr_t>(receiver) * 0x9E3779B97F4A7C15ull;
    }
    // Bits below those that pick an entry's home (at most the top 32), so that receivers
    // sharing a home run rarely share a filter bit too.
    static uint64_t filter_bit(const void *receiver)
    {
        return (hash(receiver) >> 20) % (filter_words * 64);
    }
    size_t home(const void *receiver) const
    {
        return static_cast<size_t>(hash(receiver) >> shift);
    }
    void clear_filter()
    {
        for (std::atomic<uint64_t> &word : filter) word.store(0, std::memory_order_relaxed);
    }
    size_t next(size_t i) const { return (i + 1) & (entries.size() - 1); }

    bool grow()
    {
        std::vector<Cord> old;
        try {
            std::vector<Cord> bigger(entries.empty() ? 16 : entries.size() * 2);
            old.swap(entries);
            entries.swap(bigger);
        } catch (...) {
            return false;
        }
        shift = 64 - static_cast<unsigned>(__builtin_ctzll(entries.size()));
        used = 0;
        clear_filter();  // stale bits go; the entries set theirs again
        for (const Cord &cord : old) {
            if (cord.receiver) add(cord.receiver, cord.from);  // room made above: cannot fail
        }
        return true;
    }

    std::atomic<uint64_t> filter[filter_words] = {};
    std::vector<Cord> entries;
    size_t used = 0;
    unsigned shift = 64;
};

Shard &shard_for(const void *receiver)
{
    return pointer_shard<Shard>(receiver);
}

std::atomic<int64_t> noted{0};

}  // namespace

bool incoming_cords_note(const void *receiver, t_outlet *x) noexcept
{
    if (!receiver || !x) return false;
    Shard &shard = shard_for(receiver);
    {
        std::scoped_lock guard(shard.lock);
        if (!shard.add(receiver, x)) return false;
    }
    noted.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void incoming_cords_forget(const void *receiver, t_outlet *x) noexcept
{
    if (!receiver || !x) return;
    Shard &shard = shard_for(receiver);
    std::scoped_lock guard(shard.lock);
    const ptrdiff_t at = shard.find(receiver, x);
    if (at < 0) return;
    shard.remove_at(static_cast<size_t>(at));
    noted.fetch_sub(1, std::memory_order_relaxed);
}

t_outlet *incoming_cords_take(const void *receiver) noexcept
{
    // A free that finds no cord noted anywhere takes no lock.
    if (!receiver || noted.load(std::memory_order_relaxed) == 0) return nullptr;
    Shard &shard = shard_for(receiver);
    if (!shard.may_hold(receiver)) return nullptr;
    std::scoped_lock guard(shard.lock);
    const ptrdiff_t at = shard.find(receiver, nullptr);
    if (at < 0) return nullptr;
    noted.fetch_sub(1, std::memory_order_relaxed);
    return shard.remove_at(static_cast<size_t>(at));
}
