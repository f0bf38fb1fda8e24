// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of cords into objects, by receiver. Spread over shards, each a map under its own
   mutex, as cords are made and objects freed on several threads; a count of all noted cords
   lets the frees of a process without such cords skip the look-up. */
#include "kernel/object/incoming_cords.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "kernel/object/pointer_shards.h"

namespace {

struct Shard {
    std::mutex lock;
    std::unordered_multimap<const void *, t_outlet *> cords;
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
    try {
        std::scoped_lock guard(shard.lock);
        shard.cords.emplace(receiver, x);
    } catch (...) {
        return false;
    }
    noted.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void incoming_cords_forget(const void *receiver, t_outlet *x) noexcept
{
    if (!receiver) return;
    Shard &shard = shard_for(receiver);
    std::scoped_lock guard(shard.lock);
    auto [first, last] = shard.cords.equal_range(receiver);
    for (auto it = first; it != last; ++it) {
        if (it->second != x) continue;
        shard.cords.erase(it);
        noted.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
}

t_outlet *incoming_cords_take(const void *receiver) noexcept
{
    // A free that finds no cord noted anywhere takes no lock.
    if (!receiver || noted.load(std::memory_order_relaxed) == 0) return nullptr;
    Shard &shard = shard_for(receiver);
    std::scoped_lock guard(shard.lock);
    auto it = shard.cords.find(receiver);
    if (it == shard.cords.end()) return nullptr;
    t_outlet *x = it->second;
    shard.cords.erase(it);
    noted.fetch_sub(1, std::memory_order_relaxed);
    return x;
}
