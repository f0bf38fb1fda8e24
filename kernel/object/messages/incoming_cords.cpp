// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of cords into objects, by receiver. Spread over shards, each under its own mutex, as
   cords are made and objects freed on several threads; a count of all noted cords lets the frees
   of a process without such cords skip the look-up. Every object freed asks for its cords and most
   have none, so a shard is one open-addressed array (linear probing, at most three quarters full:
   entries lie four to a line, so a miss still reads a line or two, and the arrays of a patcher of
   tens of thousands of cords take up to half what half-full ones took), where a node-based map
   walked a bucket's chain and divided for each node. A receiver may appear several times, once per
   cord; removal shifts the rest of a run back, so no tombstones pile up. Beside the array, a shard
   keeps a small filter with a count of the cords into each group of receivers: a large table is
   seldom in the cache, and a free that finds its count at zero takes no lock at all. Counts go
   down as cords are cut, so a receiver whose cords the patcher cut before freeing it finds zero
   too. A count that reached its top stays there until the shard is rebuilt or emptied, so a count
   above zero may be stale, never a zero. A receiver has one entry however many cords it has:
   the second cord turns the entry's outlet into a group counting the cords by outlet, so that
   noting, cutting and taking one of ten thousand cords into one object costs what one does. */
#include "kernel/object/messages/incoming_cords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "kernel/object/objects/pointer_shards.h"

namespace {

// The cords into one receiver beyond the first, by outlet (an outlet may hold more than one).
struct Group {
    std::unordered_map<t_outlet *, uint32_t> cords;
    size_t total = 0;
};

// One entry per receiver: its outlet, or (low bit set) the group of its cords.
struct Cord {
    const void *receiver = nullptr;  // null: an empty entry
    uintptr_t from = 0;

    bool grouped() const { return (from & 1u) != 0; }
    Group *group() const { return reinterpret_cast<Group *>(from & ~uintptr_t{1}); }
    t_outlet *outlet() const { return reinterpret_cast<t_outlet *>(from); }
};

class Shard {
public:
    std::mutex lock;

    Shard() = default;
    Shard(const Shard &) = delete;
    Shard &operator=(const Shard &) = delete;
    ~Shard()
    {
        for (const Cord &cord : entries) {
            if (cord.receiver && cord.grouped()) delete cord.group();
        }
    }

    bool add(const void *receiver, t_outlet *from)
    {
        const ptrdiff_t at = find(receiver);
        if (at >= 0 ? !join(entries[static_cast<size_t>(at)], from) : !insert(receiver, from))
            return false;
        std::atomic<uint8_t> &count = filter[filter_slot(receiver)];
        const uint8_t now = count.load(std::memory_order_relaxed);
        if (now < count_top) count.store(now + 1, std::memory_order_relaxed);
        else saturated = true;
        return true;
    }

    /* False when receiver surely has no cord here; read without the lock. A cord noted before
       its receiver is freed was noted before the free began, so its count is seen. */
    bool may_hold(const void *receiver) const
    {
        return filter[filter_slot(receiver)].load(std::memory_order_relaxed) != 0;
    }

    // The place of receiver's entry, or -1.
    ptrdiff_t find(const void *receiver) const
    {
        if (used == 0) return -1;
        for (size_t i = home(receiver); entries[i].receiver; i = next(i)) {
            if (entries[i].receiver == receiver) return static_cast<ptrdiff_t>(i);
        }
        return -1;
    }

    /* Takes one cord into receiver (from the given outlet, unless null) and answers its outlet;
       null when there is none. */
    t_outlet *take(const void *receiver, t_outlet *from)
    {
        const ptrdiff_t at = find(receiver);
        if (at < 0) return nullptr;
        const size_t i = static_cast<size_t>(at);
        t_outlet *taken = nullptr;
        if (!entries[i].grouped()) {
            if (from && entries[i].outlet() != from) return nullptr;
            taken = entries[i].outlet();
            remove_at(i);
        } else {
            taken = leave(entries[i], from);
            if (!taken) return nullptr;
        }
        std::atomic<uint8_t> &count = filter[filter_slot(receiver)];
        const uint8_t now = count.load(std::memory_order_relaxed);
        if (now < count_top) count.store(now - 1, std::memory_order_relaxed);
        // Only a count at its top can be left above zero once the last cord went.
        if (used == 0 && saturated) clear_filter();
        return taken;
    }

private:
    bool insert(const void *receiver, t_outlet *from)
    {
        if ((used + 1) * 4 > entries.size() * 3 && !grow()) return false;
        size_t i = home(receiver);
        while (entries[i].receiver) i = next(i);
        entries[i] = Cord{receiver, reinterpret_cast<uintptr_t>(from)};
        ++used;
        return true;
    }

    // A further cord into the entry's receiver.
    static bool join(Cord &cord, t_outlet *from)
    {
        try {
            if (!cord.grouped()) {
                auto *group = new Group;
                try {
                    group->cords[cord.outlet()] = 1;
                } catch (...) {
                    delete group;
                    throw;
                }
                group->total = 1;
                cord.from = reinterpret_cast<uintptr_t>(group) | 1u;
            }
            Group *group = cord.group();
            ++group->cords[from];
            ++group->total;
            return true;
        } catch (...) {
            return false;
        }
    }

    // One cord out of a group (from the given outlet, unless null); back to a plain entry at one.
    static t_outlet *leave(Cord &cord, t_outlet *from)
    {
        Group *group = cord.group();
        auto it = from ? group->cords.find(from) : group->cords.begin();
        if (it == group->cords.end()) return nullptr;
        t_outlet *taken = it->first;
        if (--it->second == 0) group->cords.erase(it);
        if (--group->total == 1) {
            cord.from = reinterpret_cast<uintptr_t>(group->cords.begin()->first);
            delete group;
        }
        return taken;
    }

    void remove_at(size_t i)
    {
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
        --used;
    }

    static constexpr size_t filter_slots = 4096;
    static constexpr uint8_t count_top = 255;

    static uint64_t hash(const void *receiver)
    {
        return reinterpret_cast<uintptr_t>(receiver) * 0x9E3779B97F4A7C15ull;
    }
    // Bits below those that pick an entry's home (at most the top 32), so that receivers
    // sharing a home run rarely share a filter count too.
    static size_t filter_slot(const void *receiver)
    {
        return static_cast<size_t>((hash(receiver) >> 20) % filter_slots);
    }
    size_t home(const void *receiver) const
    {
        return static_cast<size_t>(hash(receiver) >> shift);
    }
    void clear_filter()
    {
        for (std::atomic<uint8_t> &count : filter) count.store(0, std::memory_order_relaxed);
        saturated = false;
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
        clear_filter();  // counts at their top go; the cords count again
        for (const Cord &cord : old) {
            if (!cord.receiver) continue;
            size_t i = home(cord.receiver);  // room made above
            while (entries[i].receiver) i = next(i);
            entries[i] = cord;
            ++used;
            const size_t cords = cord.grouped() ? cord.group()->total : 1;
            std::atomic<uint8_t> &count = filter[filter_slot(cord.receiver)];
            const size_t now = count.load(std::memory_order_relaxed) + cords;
            if (now < count_top) count.store(static_cast<uint8_t>(now), std::memory_order_relaxed);
            else {
                count.store(count_top, std::memory_order_relaxed);
                saturated = true;
            }
        }
        return true;
    }

    std::atomic<uint8_t> filter[filter_slots] = {};
    bool saturated = false;  // some count reached its top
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
    if (shard.take(receiver, x)) noted.fetch_sub(1, std::memory_order_relaxed);
}

t_outlet *incoming_cords_take(const void *receiver) noexcept
{
    // A free that finds no cord noted anywhere takes no lock.
    if (!receiver || noted.load(std::memory_order_relaxed) == 0) return nullptr;
    Shard &shard = shard_for(receiver);
    if (!shard.may_hold(receiver)) return nullptr;
    std::scoped_lock guard(shard.lock);
    t_outlet *from = shard.take(receiver, nullptr);
    if (from) noted.fetch_sub(1, std::memory_order_relaxed);
    return from;
}
