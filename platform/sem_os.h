// SPDX-License-Identifier: GPL-3.0-or-later
/* Named counting semaphores shared between processes: a process-shared semaphore inside a
   POSIX shared-memory object of the same name (shmem_os.h), so it is private to the user
   (0600), refused when another user owns it, and gone once its creator closes it. Any thread. */
#pragma once

#include <semaphore.h>

#include "platform/shmem_os.h"

struct t_os_sem {
    sem_t *sem;         /* null while not open */
    t_os_shmem shmem;
};

/* Makes a new semaphore with the initial count. A name left by a process that died is removed
   and made again, so a new creator never inherits a stale count. 0 and *out, else the error. */
ZOL_INTERNAL int os_sem_create(const char *name, unsigned initial, t_os_sem *out) noexcept;
/* Opens one that exists; 0 and *out, else the error. */
ZOL_INTERNAL int os_sem_open(const char *name, t_os_sem *out) noexcept;
/* Adds one to the count; EOVERFLOW when the count is at maximum already. */
ZOL_INTERNAL int os_sem_post(t_os_sem *sem, unsigned maximum) noexcept;
/* Takes one without waiting; 0, or EAGAIN when the count is 0. */
ZOL_INTERNAL int os_sem_trywait(t_os_sem *sem) noexcept;
/* Takes one, waiting as long as it takes (signals do not end the wait). */
ZOL_INTERNAL int os_sem_wait(t_os_sem *sem) noexcept;
/* Takes one, waiting at most ms milliseconds; ETIMEDOUT when none came. */
ZOL_INTERNAL int os_sem_timedwait(t_os_sem *sem, int32_t ms) noexcept;
/* Closes this process's view; the creator also removes the name. Nothing for one not open. */
ZOL_INTERNAL int os_sem_close(const char *name, t_os_sem *sem) noexcept;
