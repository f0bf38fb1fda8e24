// SPDX-License-Identifier: GPL-3.0-or-later
/* Conditions. A waiter counts itself under the condition's own lock, leaves the caller's mutex
   (every hold of it) and waits on a pthread condition variable with that lock, so a signal
   given once the mutex is left always finds it waiting; it then takes the caller's mutex again
   as many times as it held it. The waiter count is kept under the condition's lock; a signal or
   broadcast that finds no waiter does nothing, and a thread that starts waiting later is not
   woken by it. The condition's lock is never held while taking the caller's mutex. As with any
   condition, a waiter re-tests its predicate: a wake-up does not promise it. */
#include "kernel/sched/critical_internal.h"
#include "platform/thread_os.h"
#include "zol_sysmem.h"

struct zol_systhread_cond {
    pthread_cond_t cond;
    pthread_mutex_t lock;  /* guards waiters; the mutex the condition variable waits with */
    int32_t waiters;       /* threads inside systhread_cond_wait */
};

namespace {

class CondLock {
public:
    explicit CondLock(t_systhread_cond cond) noexcept : lock(&cond->lock) { os_mutex_lock(lock); }
    ~CondLock() { os_mutex_unlock(lock); }
    CondLock(const CondLock &) = delete;
    CondLock &operator=(const CondLock &) = delete;

private:
    pthread_mutex_t *const lock;
};

}  // namespace

t_zol_err systhread_cond_new(t_systhread_cond *out_cond, int32_t) noexcept
{
    if (!out_cond) return ZOL_ERR_GENERIC;
    *out_cond = nullptr;
    auto *cond = reinterpret_cast<t_systhread_cond>(
        sysmem_newptrclear(sizeof(zol_systhread_cond)));
    if (!cond) return ZOL_ERR_GENERIC;
    if (os_mutex_initrecursive(&cond->lock) != 0) {
        sysmem_freeptr(cond);
        return ZOL_ERR_GENERIC;
    }
    if (os_cond_init(&cond->cond) != 0) {
        os_mutex_destroy(&cond->lock);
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
    os_mutex_destroy(&cond->lock);
    sysmem_freeptr(cond);
    return ZOL_ERR_NONE;
}

t_zol_err systhread_cond_wait(t_systhread_cond cond, t_systhread_mutex mutex) noexcept
{
    if (!cond) return ZOL_ERR_GENERIC;
    os_mutex_lock(&cond->lock);
    const uint32_t held = critical_leave_all(mutex);
    if (held == 0) {  // the caller does not hold the mutex
        os_mutex_unlock(&cond->lock);
        return ZOL_ERR_GENERIC;
    }
    ++cond->waiters;
    const int32_t failure = os_cond_wait(&cond->cond, &cond->lock);
    --cond->waiters;
    os_mutex_unlock(&cond->lock);
    critical_reenter(mutex, held);
    return failure ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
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
