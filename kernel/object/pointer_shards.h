// SPDX-License-Identifier: GPL-3.0-or-later
/* Tables keyed by an object's address, split into shards with a lock each, so that threads
   making, freeing and connecting objects side by side rarely meet on one lock. */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/* The shard of Shard that holds what is keyed by p; the shards are made on first use. */
template <class Shard, size_t Count = 64>
Shard &pointer_shard(const void *p)
{
    static std::array<Shard, Count> all;
    auto bits = reinterpret_cast<uintptr_t>(p);
    return all[(bits >> 4) % Count];  // objects and blocks are 16-byte aligned
}
