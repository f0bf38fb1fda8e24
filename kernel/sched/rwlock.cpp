// SPDX-License-Identifier: GPL-3.0-or-later
/* Reader/writer locks that spin on two counts instead of sleeping. A reader raises the reader
   count and goes in when no writer is counted; a writer first takes the writer lock (a mutex,
   so writers go one at a time), raises the writer count and goes in once no reader is counted.
   Each side raises its own count before it reads the other's, and both steps are sequentially
   consistent, so at least one of a racing reader and writer sees the other: they are never in
   together.

   Writers come first: a reader that finds a writer counted takes its own count back and waits
   for the writer count to fall before it tries again. Were it to keep its count while it
   waited, a writer waiting for readers and a reader waiting for writers would spin forever
   when no spin time bounds them. Every spin yields the processor between tests. A positive
   spin time (milliseconds, monotonic clock) bounds how long a lock call spins; the writer
   lock's own wait is not bounded by it.

   The exported calls go through one shared table of the nine operations, kept by every lock. */
#include <atomic>

#include "platform/thread_os.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

struct RwlockOperations {
    t_zol_err (*rdlock)(t_systhread_rwlock lock);
    t_zol_err (*tryrdlock)(t_systhread_rwlock lock);
    t_zol_err (*rdunlock)(t_systhread_rwlock lock);
    t_zol_err (*wrlock)(t_systhread_rwlock lock);
    t_zol_err (*trywrlock)(t_systhread_rwlock lock);
    t_zol_err (*wrunlock)(t_systhread_rwlock lock);
    t_zol_err (*free)(t_systhread_rwlock lock);
    t_zol_err (*setspintime)(t_systhread_rwlock lock, double milliseconds);
    t_zol_err (*getspintime)(t_systhread_rwlock lock, double *out_milliseconds);
};

}  // namespace

struct zol_systhread_rwlock {
    const RwlockOperations *operations;  /* the shared table */
    double spintime;              /* ms; 0 or less spins without bound; through atomic_ref */
    int32_t readers;              /* changed only by atomic increment and decrement */
    int32_t writers;              /* likewise */
    t_systhread_mutex writerlock; /* serialises writers; never null */
};

namespace {

using Count = std::atomic_ref<int32_t>;

// Sequentially consistent: the raise of one count must be ordered before the read of the other.
void count_raise(int32_t &count)
{
    Count(count).fetch_add(1, std::memory_order_seq_cst);
}

void count_lower(int32_t &count)
{
    Count(count).fetch_sub(1, std::memory_order_seq_cst);
}

int32_t count_read(int32_t &count)
{
    return Count(count).load(std::memory_order_seq_cst);
}

class SpinBound {
public:
    explicit SpinBound(t_systhread_rwlock lock)
        : limit(std::atomic_ref<double>(lock->spintime).load(std::memory_order_relaxed)),
          start(limit > 0 ? os_monotonic_ms() : 0)
    {
    }
    bool expired() const { return limit > 0 && os_monotonic_ms() - start > limit; }

private:
    const double limit;  /* ms */
    const double start;  /* ms, monotonic */
};

t_zol_err rdlock(t_systhread_rwlock lock)
{
    SpinBound bound(lock);
    for (;;) {
        count_raise(lock->readers);
        if (count_read(lock->writers) == 0) return ZOL_ERR_NONE;
        count_lower(lock->readers);  // step aside: the writer may be waiting for readers to drain
        while (count_read(lock->writers) != 0) {
            if (bound.expired()) return ZOL_ERR_GENERIC;
            os_thread_yield();
        }
    }
}

t_zol_err tryrdlock(t_systhread_rwlock lock)
{
    count_raise(lock->readers);
    if (count_read(lock->writers) == 0) return ZOL_ERR_NONE;
    count_lower(lock->readers);
    return ZOL_ERR_GENERIC;
}

t_zol_err rdunlock(t_systhread_rwlock lock)
{
    count_lower(lock->readers);
    return ZOL_ERR_NONE;
}

t_zol_err wrlock(t_systhread_rwlock lock)
{
    systhread_mutex_lock(lock->writerlock);
    count_raise(lock->writers);
    SpinBound bound(lock);
    while (count_read(lock->readers) != 0) {
        if (bound.expired()) {
            count_lower(lock->writers);
            systhread_mutex_unlock(lock->writerlock);
            return ZOL_ERR_GENERIC;
        }
        os_thread_yield();
    }
    return ZOL_ERR_NONE;
}

t_zol_err trywrlock(t_systhread_rwlock lock)
{
    if (systhread_mutex_trylock(lock->writerlock) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    count_raise(lock->writers);
    if (count_read(lock->readers) == 0) return ZOL_ERR_NONE;
    count_lower(lock->writers);
    systhread_mutex_unlock(lock->writerlock);
    return ZOL_ERR_GENERIC;
}

t_zol_err wrunlock(t_systhread_rwlock lock)
{
    count_lower(lock->writers);
    systhread_mutex_unlock(lock->writerlock);
    return ZOL_ERR_NONE;
}

t_zol_err free_lock(t_systhread_rwlock lock)
{
    systhread_mutex_free(lock->writerlock);
    sysmem_freeptr(lock);
    return ZOL_ERR_NONE;
}

t_zol_err setspintime(t_systhread_rwlock lock, double milliseconds)
{
    std::atomic_ref<double>(lock->spintime).store(milliseconds, std::memory_order_relaxed);
    return ZOL_ERR_NONE;
}

t_zol_err getspintime(t_systhread_rwlock lock, double *out_milliseconds)
{
    if (!out_milliseconds) return ZOL_ERR_GENERIC;
    *out_milliseconds = std::atomic_ref<double>(lock->spintime).load(std::memory_order_relaxed);
    return ZOL_ERR_NONE;
}

constexpr RwlockOperations shared_operations = {
    rdlock, tryrdlock, rdunlock, wrlock, trywrlock, wrunlock, free_lock, setspintime, getspintime,
};

}  // namespace

t_zol_err systhread_rwlock_new(t_systhread_rwlock *out_lock, int32_t flags) noexcept
{
    if (out_lock) *out_lock = nullptr;
    if (!out_lock || flags < 0 || flags >= 2) return ZOL_ERR_GENERIC;
    auto *lock = reinterpret_cast<t_systhread_rwlock>(
        sysmem_newptrclear(sizeof(zol_systhread_rwlock)));
    if (!lock) return ZOL_ERR_GENERIC;
    // A null writer lock would mean the global region: no lock is made without its own.
    if (systhread_mutex_new(&lock->writerlock, 0) != ZOL_ERR_NONE || !lock->writerlock) {
        sysmem_freeptr(lock);
        return ZOL_ERR_GENERIC;
    }
    lock->operations = &shared_operations;
    *out_lock = lock;
    return ZOL_ERR_NONE;
}

t_zol_err systhread_rwlock_free(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->free(lock);
}

t_zol_err systhread_rwlock_rdlock(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->rdlock(lock);
}

t_zol_err systhread_rwlock_tryrdlock(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->tryrdlock(lock);
}

t_zol_err systhread_rwlock_rdunlock(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->rdunlock(lock);
}

t_zol_err systhread_rwlock_wrlock(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->wrlock(lock);
}

t_zol_err systhread_rwlock_trywrlock(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->trywrlock(lock);
}

t_zol_err systhread_rwlock_wrunlock(t_systhread_rwlock lock) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->wrunlock(lock);
}

t_zol_err systhread_rwlock_setspintime(t_systhread_rwlock lock, double milliseconds) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->setspintime(lock, milliseconds);
}

t_zol_err systhread_rwlock_getspintime(t_systhread_rwlock lock,
                                       double *out_milliseconds) noexcept
{
    if (!lock) return ZOL_ERR_GENERIC;
    return lock->operations->getspintime(lock, out_milliseconds);
}
