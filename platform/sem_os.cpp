// SPDX-License-Identifier: GPL-3.0-or-later
/* The semaphore lives in the first bytes of its shared-memory object. A fresh object reads as
   zeros, which is a semaphore of count 0, so an opener that comes between creation and
   initialisation sees a valid (empty) semaphore. */
#include "platform/sem_os.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr size_t sem_object_size = sizeof(sem_t) < 64 ? 64 : sizeof(sem_t);

int sem_attach(t_os_sem *out, const t_os_shmem &shmem, bool initialise, unsigned initial)
{
    auto *sem = static_cast<sem_t *>(shmem.view);
    if (shmem.mapped < sizeof(sem_t)) return EINVAL;
    if (initialise && sem_init(sem, 1, initial) != 0) return errno;
    out->sem = sem;
    out->shmem = shmem;
    return 0;
}

// The call again while a signal interrupts it: 0, or the error that ended it.
template <class Call>
int retry_interrupted(Call call)
{
    while (call() != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace

int os_sem_create(const char *name, unsigned initial, t_os_sem *out) noexcept
{
    if (!out) return EINVAL;
    *out = t_os_sem {};
    t_os_shmem shmem {};
    int code = os_shmem_create(name, sem_object_size, &shmem);
    if (code != 0) return code;
    code = sem_attach(out, shmem, true, initial);
    if (code != 0) os_shmem_close(name, &shmem);
    return code;
}

int os_sem_open(const char *name, t_os_sem *out) noexcept
{
    if (!out) return EINVAL;
    *out = t_os_sem {};
    t_os_shmem shmem {};
    int code = os_shmem_open(name, 0, false, &shmem);
    if (code != 0) return code;
    code = sem_attach(out, shmem, false, 0);
    if (code != 0) os_shmem_close(name, &shmem);
    return code;
}

int os_sem_post(t_os_sem *sem, unsigned maximum) noexcept
{
    if (!sem || !sem->sem) return EINVAL;
    int value = 0;
    if (sem_getvalue(sem->sem, &value) == 0 && value >= 0 &&
        static_cast<unsigned>(value) >= maximum)
        return EOVERFLOW;
    return sem_post(sem->sem) == 0 ? 0 : errno;
}

int os_sem_trywait(t_os_sem *sem) noexcept
{
    if (!sem || !sem->sem) return EINVAL;
    return retry_interrupted([sem] { return sem_trywait(sem->sem); });
}

int os_sem_wait(t_os_sem *sem) noexcept
{
    if (!sem || !sem->sem) return EINVAL;
    return retry_interrupted([sem] { return sem_wait(sem->sem); });
}

int os_sem_timedwait(t_os_sem *sem, int32_t ms) noexcept
{
    if (!sem || !sem->sem) return EINVAL;
    timespec until {};
    clock_gettime(CLOCK_MONOTONIC, &until);
    int64_t ns = until.tv_nsec + static_cast<int64_t>(ms < 0 ? 0 : ms) * 1000000;
    until.tv_sec += static_cast<time_t>(ns / 1000000000);
    until.tv_nsec = static_cast<long>(ns % 1000000000);
    return retry_interrupted(
        [sem, &until] { return sem_clockwait(sem->sem, CLOCK_MONOTONIC, &until); });
}

int os_sem_close(const char *name, t_os_sem *sem) noexcept
{
    if (!sem || !sem->sem) return 0;
    int code = os_shmem_close(name, &sem->shmem);
    *sem = t_os_sem {};
    return code;
}
