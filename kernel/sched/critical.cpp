// SPDX-License-Identifier: GPL-3.0-or-later
/* Mutexes and critical regions: one kind of lock, re-entrant on its holder's thread. A region is
   the holder's thread mark and hold count beside a short lock word: taking it again on the
   holding thread only counts, and a free region costs one atomic exchange each way, where a
   recursive pthread mutex pays its type and owner checks behind two library calls. A waiter
   spins a little (200 tries) before it sleeps, as short kernel sections are usually free again
   at once. A null or -1 region is the global region, a zeroed static lock that exists before
   any start-up code runs; the global scheduler uses it as its tick lock. Mutexes made on first
   use are made under a static creation lock, so two racing threads never both make one. */
#include "kernel/sched/critical_internal.h"

#include <atomic>
#include <mutex>

#include "kernel/sched/listlock_internal.h"
#include "zol_sysmem.h"

struct zol_critical_region {
    InnerLock inner;     // zeroed: free
    uint32_t depth;     // holds by the owner; touched by the owner alone
    uintptr_t owner;    // the holder's thread mark, 0 when free
};

namespace {

constinit zol_critical_region global_region = {};
std::mutex creation_lock;  // constant-initialised: usable before any start-up code

bool is_global(t_critical region)
{
    return !region || region == ZOL_GLOBAL_REGION || region == &global_region;
}

[[gnu::always_inline]] inline zol_critical_region *actual(t_critical region)
{
    return is_global(region) ? &global_region : region;
}

// A thread's mark is the address of its own copy of this byte: never 0, and no two running
// threads share it. Initial-exec keeps it a plain offset from the thread pointer, where asking
// the system for the thread's id is a call on every entry.
__attribute__((tls_model("initial-exec"))) constinit thread_local char mark_byte = 0;

[[gnu::always_inline]] inline uintptr_t thread_mark()
{
    return reinterpret_cast<uintptr_t>(&mark_byte);
}

// Only the holder ever finds its own mark in the owner word (it clears the word before letting
// go), so the word is read relaxed.
std::atomic_ref<uintptr_t> owner_word(zol_critical_region *x)
{
    return std::atomic_ref<uintptr_t>(x->owner);
}

void critical_take(zol_critical_region *x, uintptr_t me, uint32_t depth)
{
    x->inner.lock();
    owner_word(x).store(me, std::memory_order_relaxed);
    x->depth = depth;
}

[[gnu::always_inline]] inline void enter(zol_critical_region *x)
{
    const uintptr_t me = thread_mark();
    if (owner_word(x).load(std::memory_order_relaxed) == me) {
        ++x->depth;
        return;
    }
    critical_take(x, me, 1);
}

bool try_enter(zol_critical_region *x)
{
    const uintptr_t me = thread_mark();
    if (owner_word(x).load(std::memory_order_relaxed) == me) {
        ++x->depth;
        return true;
    }
    if (!x->inner.try_lock()) return false;
    owner_word(x).store(me, std::memory_order_relaxed);
    x->depth = 1;
    return true;
}

// A thread that does not hold the region changes nothing.
[[gnu::always_inline]] inline void leave(zol_critical_region *x)
{
    if (owner_word(x).load(std::memory_order_relaxed) != thread_mark()) return;
    if (--x->depth) return;
    owner_word(x).store(0, std::memory_order_relaxed);
    x->inner.unlock();
}

t_critical make_region()
{
    auto *region = reinterpret_cast<zol_critical_region *>(
        sysmem_newptrclear(sizeof(zol_critical_region)));
    return region;  // null when memory is short
}

void free_region(t_critical region)
{
    if (is_global(region)) return;  // the global region lives for the whole process
    sysmem_freeptr(region);
}

}  // namespace

uint32_t critical_leave_all(t_critical region) noexcept
{
    zol_critical_region *x = actual(region);
    if (owner_word(x).load(std::memory_order_relaxed) != thread_mark()) return 0;
    const uint32_t depth = x->depth;
    x->depth = 0;
    owner_word(x).store(0, std::memory_order_relaxed);
    x->inner.unlock();
    return depth;
}

void critical_reenter(t_critical region, uint32_t depth) noexcept
{
    if (depth > 0) critical_take(actual(region), thread_mark(), depth);
}

t_zol_err systhread_mutex_new(t_systhread_mutex *out_mutex, int32_t) noexcept
{
    if (!out_mutex) return ZOL_ERR_INVALID_PTR;
    *out_mutex = make_region();
    return *out_mutex ? ZOL_ERR_NONE : 1;  // 1: memory is short
}

t_zol_err systhread_mutex_free(t_systhread_mutex mutex) noexcept
{
    if (mutex) free_region(mutex);
    return ZOL_ERR_NONE;
}

t_zol_err systhread_mutex_lock(t_systhread_mutex mutex) noexcept
{
    enter(actual(mutex));
    return ZOL_ERR_NONE;
}

t_zol_err systhread_mutex_unlock(t_systhread_mutex mutex) noexcept
{
    leave(actual(mutex));
    return ZOL_ERR_NONE;
}

t_zol_err systhread_mutex_trylock(t_systhread_mutex mutex) noexcept
{
    return try_enter(actual(mutex)) ? ZOL_ERR_NONE : 1;
}

t_zol_err systhread_mutex_newlock(t_systhread_mutex *mutex, int32_t flags) noexcept
{
    if (!mutex) return ZOL_ERR_INVALID_PTR;
    // Acquire pairs with the release below: a thread that sees the pointer sees the made lock.
    t_systhread_mutex made = __atomic_load_n(mutex, __ATOMIC_ACQUIRE);
    if (!made) {
        t_zol_err result = ZOL_ERR_NONE;
        {
            std::scoped_lock creating(creation_lock);
            made = __atomic_load_n(mutex, __ATOMIC_ACQUIRE);
            if (!made) {
                result = systhread_mutex_new(&made, flags);
                __atomic_store_n(mutex, made, __ATOMIC_RELEASE);
            }
        }
        if (!made) return result;
    }
    return systhread_mutex_lock(made);
}

void critical_new(t_critical *out_region) noexcept
{
    if (!out_region) return;
    *out_region = make_region();  // null when memory is short: then the global region
}

void critical_free(t_critical region) noexcept
{
    if (region) free_region(region);
}

size_t critical_region_size(void) noexcept
{
    return sizeof(zol_critical_region);
}

t_critical critical_new_at(void *room) noexcept
{
    auto *region = static_cast<zol_critical_region *>(room);
    if (region) *region = zol_critical_region{};
    return region;
}

void critical_enter(t_critical region) noexcept
{
    enter(actual(region));
}

void critical_exit(t_critical region) noexcept
{
    leave(actual(region));
}

t_zol_err critical_tryenter(t_critical region) noexcept
{
    return try_enter(actual(region)) ? ZOL_ERR_NONE : 1;
}
