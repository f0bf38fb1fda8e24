// SPDX-License-Identifier: GPL-3.0-or-later
/* Mutexes and critical regions: one kind of lock, a recursive pthread mutex that spins a little
   (200 tries) before it blocks, as short kernel sections are usually free again at once. A null
   or -1 region is the global region, a static lock that exists before any start-up code runs;
   the global scheduler uses it as its tick lock. Mutexes made on first use are made under a
   static creation lock, so two racing threads never both make one. */
#include "kernel/sched/critical_internal.h"

#include <mutex>

#include "platform/thread_os.h"
#include "zol_sysmem.h"

struct zol_critical_region {
    pthread_mutex_t mutex;
};

namespace {

constexpr int spin_tries = 200;

zol_critical_region global_region = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
std::mutex creation_lock;  // constant-initialised: usable before any start-up code

bool is_global(t_critical region)
{
    return !region || region == ZOL_GLOBAL_REGION || region == &global_region;
}

pthread_mutex_t *native(t_critical region)
{
    return is_global(region) ? &global_region.mutex : &region->mutex;
}

void lock_spinning(pthread_mutex_t *mutex)
{
    for (int i = 0; i < spin_tries; ++i) {
        if (os_mutex_trylock(mutex) == 0) return;
    }
    os_mutex_lock(mutex);
}

t_critical make_region()
{
    auto *region = reinterpret_cast<zol_critical_region *>(
        sysmem_newptr(sizeof(zol_critical_region)));
    if (!region) return nullptr;
    if (os_mutex_initrecursive(&region->mutex) != 0) {
        sysmem_freeptr(region);
        return nullptr;
    }
    return region;
}

void free_region(t_critical region)
{
    if (is_global(region)) return;  // the global region lives for the whole process
    os_mutex_destroy(&region->mutex);
    sysmem_freeptr(region);
}

}  // namespace

pthread_mutex_t *critical_native(t_critical region) noexcept
{
    return native(region);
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
    lock_spinning(native(mutex));
    return ZOL_ERR_NONE;
}

t_zol_err systhread_mutex_unlock(t_systhread_mutex mutex) noexcept
{
    os_mutex_unlock(native(mutex));
    return ZOL_ERR_NONE;
}

t_zol_err systhread_mutex_trylock(t_systhread_mutex mutex) noexcept
{
    return os_mutex_trylock(native(mutex)) == 0 ? ZOL_ERR_NONE : 1;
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
    if (!region || os_mutex_initrecursive(&region->mutex) != 0) return nullptr;
    return region;
}

void critical_free_at(t_critical region) noexcept
{
    if (region && !is_global(region)) os_mutex_destroy(&region->mutex);
}

void critical_enter(t_critical region) noexcept
{
    lock_spinning(native(region));
}

void critical_exit(t_critical region) noexcept
{
    os_mutex_unlock(native(region));
}

t_zol_err critical_tryenter(t_critical region) noexcept
{
    return os_mutex_trylock(native(region)) == 0 ? ZOL_ERR_NONE : 1;
}
