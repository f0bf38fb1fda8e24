// SPDX-License-Identifier: GPL-3.0-or-later
/* The older interface's memory calls and the stubs of the same age. Blocks come from the kernel
   allocator, so a block from getbytes may equally be released with sysmem_freeptr; the byte
   count freebytes is given is not needed and not checked. Each call is counted for the general
   pool, in 32-bit counters that wrap. Any thread. */
#include "kernel/object/objects/getbytes_internal.h"

#include <atomic>
#include <cstdarg>

#include "zol_oldclass.h"
#include "zol_sysmem.h"

namespace {

struct PoolCounts {
    std::atomic<uint32_t> given {0};  // lone counters: relaxed
    std::atomic<uint32_t> taken {0};
};

PoolCounts pools[2];

}  // namespace

char *getbytes(t_ptr_size size) noexcept
{
    if (size == 0) return nullptr;
    char *block = sysmem_newptr(size);
    if (block) pools[GETBYTES_POOL_GENERAL].given.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void freebytes(void *block, t_ptr_size) noexcept
{
    if (!block) return;
    pools[GETBYTES_POOL_GENERAL].taken.fetch_add(1, std::memory_order_relaxed);
    sysmem_freeptr(block);
}

void getbytes_counts(int32_t pool, int32_t *given, int32_t *taken) noexcept
{
    const bool known = pool == GETBYTES_POOL_GENERAL || pool == GETBYTES_POOL_16;
    if (given)
        *given = known ? static_cast<int32_t>(pools[pool].given.load(std::memory_order_relaxed))
                       : 0;
    if (taken)
        *taken = known ? static_cast<int32_t>(pools[pool].taken.load(std::memory_order_relaxed))
                       : 0;
}

void getbytes_resetcounts(void) noexcept
{
    for (PoolCounts &pool : pools) {
        pool.given.store(0, std::memory_order_relaxed);
        pool.taken.store(0, std::memory_order_relaxed);
    }
}

void *appbuilder_keyword(void *, ...) noexcept
{
    return nullptr;
}

void *appbuilder_register(void *, ...) noexcept
{
    return nullptr;
}
