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
    // Mixed, as the objects of one class lie at a fixed stride, which in plain address bits
    // would fill only some of the shards (a stride of 128 bytes, every eighth). A multiplier
    // of its own: a shard's tables take the top bits of the Fibonacci product for their homes.
    const uint64_t bits = reinterpret_cast<uintptr_t>(p) >> 4;  // 16-byte aligned
    return all[((bits * 0xC2B2AE3D27D4EB4Full) >> 40) % Count];
}
