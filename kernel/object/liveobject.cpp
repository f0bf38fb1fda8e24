// SPDX-License-Identifier: GPL-3.0-or-later
/* The live-object registry. Pointers are spread over 64 shards, each an open-addressing hash set
   under its own mutex, so threads making and freeing objects rarely meet on a lock and adding an
   object allocates nothing but the occasional table growth. A pointer is read only after its
   shard says it is live, and the shard's lock is held while the magic is read so the object
   cannot be freed in between. */
#include "kernel/object/liveobject.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

/* Linear probing with backward-shift removal: no tombstones, so a long-running process that
   makes and frees millions of objects keeps short probe runs. */
class PointerSet {
public:
    bool insert(const void *x)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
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
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(x));
        bits *= 0x9E3779B97F4A7C15ull;  // spread the aligned, clustered addresses
        return static_cast<size_t>(bits >> 20) & (slots_.size() - 1);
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
        count_ = 0;
        for (const void *x : old)
            if (x) {
                slots_[find_slot(x)] = x;
                ++count_;
            }
    }

    std::vector<const void *> slots_;  // size a power of two, or empty
    size_t count_ = 0;
};

struct Shard {
    std::mutex lock;
    PointerSet objects;
};

constexpr size_t shard_count = 64;

std::array<Shard, shard_count> &shards()
{
    static std::array<Shard, shard_count> all;  // made on first use, never destroyed early
    return all;
}

Shard &shard_for(const void *x)
{
    auto bits = reinterpret_cast<uintptr_t>(x);
    return shards()[(bits >> 4) % shard_count];  // blocks are 16-byte aligned
}

}  // namespace

void liveobject_add(const void *x) noexcept
{
    if (!x) return;
    Shard &shard = shard_for(x);
    try {
        std::scoped_lock guard(shard.lock);
        shard.objects.insert(x);
    } catch (...) {
        // Out of memory: the object stays unknown and is treated as not live.
    }
}

void liveobject_remove(const void *x) noexcept
{
    if (!x) return;
    Shard &shard = shard_for(x);
    std::scoped_lock guard(shard.lock);
    shard.objects.erase(x);
}

int32_t liveobject_check(const void *x) noexcept
{
    if (!x) return 0;
    Shard &shard = shard_for(x);
    std::scoped_lock guard(shard.lock);
    if (!shard.objects.contains(x)) return 0;
    return static_cast<const t_object *>(x)->o_magic == ZOL_OBJECT_MAGIC ? 1 : 0;
}
