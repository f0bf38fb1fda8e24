// SPDX-License-Identifier: GPL-3.0-or-later
/* Named counting semaphores, shared between processes by name, over the platform's POSIX
   semaphores. A semaphore holds at most 32,768 counts: a post that would pass that fails. A
   handle is a kernel memory block around the system's semaphore; closing it leaves the named
   semaphore to the system. */
#include "platform/thread_os.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

struct zol_syssem {
    sem_t *sem;  /* from os_sem_create or os_sem_open; closed by syssem_close */
};

namespace {

constexpr int32_t max_count = 32768;

t_zol_err wrap(sem_t *sem, t_syssem *out_sem) noexcept
{
    if (!sem) return ZOL_ERR_GENERIC;
    auto *handle = reinterpret_cast<t_syssem>(sysmem_newptr(sizeof(zol_syssem)));
    if (!handle) {
        os_sem_close(sem);
        return ZOL_ERR_GENERIC;
    }
    handle->sem = sem;
    *out_sem = handle;
    return ZOL_ERR_NONE;
}

}  // namespace

t_zol_err syssem_create(t_syssem *out_sem, const char *name, int32_t, int32_t count) noexcept
{
    if (!out_sem) return ZOL_ERR_GENERIC;
    *out_sem = nullptr;
    if (!name || count < 0 || count > max_count) return ZOL_ERR_GENERIC;
    return wrap(os_sem_create(name, static_cast<uint32_t>(count)), out_sem);
}

t_zol_err syssem_open(t_syssem *out_sem, const char *name) noexcept
{
    if (!out_sem) return ZOL_ERR_GENERIC;
    *out_sem = nullptr;
    if (!name) return ZOL_ERR_GENERIC;
    return wrap(os_sem_open(name), out_sem);
}

t_zol_err syssem_close(t_syssem sem) noexcept
{
    if (!sem) return ZOL_ERR_NONE;
    int32_t failure = os_sem_close(sem->sem);
    sysmem_freeptr(sem);
    return failure ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
}

t_zol_err syssem_wait(t_syssem sem) noexcept
{
    if (!sem) return ZOL_ERR_GENERIC;
    return os_sem_wait(sem->sem) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err syssem_trywait(t_syssem sem) noexcept
{
    if (!sem) return ZOL_ERR_GENERIC;
    return os_sem_trywait(sem->sem) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err syssem_post(t_syssem sem) noexcept
{
    if (!sem) return ZOL_ERR_GENERIC;
    return os_sem_post(sem->sem, max_count) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}
