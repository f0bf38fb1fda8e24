// SPDX-License-Identifier: GPL-3.0-or-later
/* Conditions. A waiter waits on a pthread condition variable with the native mutex behind the
   caller's mutex (the global region's for null or -1), so leaving the mutex and starting to
   wait are one step. The waiter count is kept under the condition's own lock; a signal or
   broadcast that finds no waiter does nothing, and a thread that starts waiting later is not
   woken by it. Lock order: the caller's mutex, then the condition's lock; the condition's lock
   is never held while waiting. As with any condition, a waiter re-tests its predicate: a wake-up
   does not promise it. */
#include "kernel/sched/critical_internal.h"
#include "platform/thread_os.h"
#include "zol_sysmem.h"

struct zol_systhread_cond {
    pthread_cond_t cond;
    t_critical lock;  /* guards waiters; never null (null would be the global region) */
    int32_t waiters;  /* threads inside systhread_cond_wait */
};

namespace {

class CondLock {
public:
    explicit CondLock(t_systhread_cond cond) noexcept : region(cond->lock)
    {
        critical_enter(region);
    }
    ~CondLock() { critical_exit(region); }
    CondLock(const CondLock &) = delete;
    CondLock &operator=(const CondLock &) = delete;

private:
    const t_critical region;
};

void add_waiters(t_systhread_cond cond, int32_t change) noexcept
{
    CondLock guard(cond);
    cond->waiters += change;
}

}  // namespace

t_zol_err systhread_cond_new(t_systhread_cond *out_cond, int32_t) noexcept
{
    if (!out_cond) return ZOL_ERR_GENERIC;
    *out_cond = nullptr;
    auto *cond = reinterpret_cast<t_systhread_cond>(
        sysmem_newptrclear(sizeof(zol_systhread_cond)));
    if (!cond) return ZOL_ERR_GENERIC;
    critical_new(&cond->lock);
    if (!cond->lock || os_cond_init(&cond->cond) != 0) {
        critical_free(cond->lock);
        sysmem_freeptr(cond);
        return ZOL_ERR_GENERIC;
    }
    *out_cond = cond;
    return ZOL_ERR_NONE;
}

t_zol_err systhread_cond_free(t_systhread_cond cond) noexcept
{
    if (!cond) return ZOL_ERR_NONE;
    os_cond_destroy(&cond->cond);
    critical_free(cond->lock);
    sysmem_freeptr(cond);
    return ZOL_ERR_NONE;
}

t_zol_err systhread_cond_wait(t_systhread_cond cond, t_systhread_mutex mutex) noexcept
{
    if (!cond) return ZOL_ERR_GENERIC;
    add_waiters(cond, 1);
    int32_t failure = os_cond_wait(&cond->cond, critical_native(mutex));
    add_waiters(cond, -1);
    return failure ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;  // fails when the caller does not hold mutex
}

t_zol_err systhread_cond_signal(t_systhread_cond cond) noexcept
{
    if (!cond) return ZOL_ERR_GENERIC;
    CondLock guard(cond);
    if (cond->waiters > 0) os_cond_signal(&cond->cond);
    return ZOL_ERR_NONE;
}

t_zol_err systhread_cond_broadcast(t_systhread_cond cond) noexcept
{
    if (!cond) return ZOL_ERR_GENERIC;
    CondLock guard(cond);
    if (cond->waiters > 0) os_cond_broadcast(&cond->cond);
    return ZOL_ERR_NONE;
}
