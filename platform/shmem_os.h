// SPDX-License-Identifier: GPL-3.0-or-later
/* Named shared memory: a POSIX shared-memory object "/<name>", private to the user (0600),
   mapped whole; objects of another user are refused. Any thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"

struct t_os_shmem {
    void *view;         /* the mapping in this process */
    size_t mapped;      /* bytes mapped: the object's size, whole pages for an opener */
    bool created;       /* this call made the object: it removes the name on close */
};

/* size not 0: creates the object with that size, or opens the existing one keeping its size;
   size 0: opens an existing object. A name that is empty or holds "/" fails. 0 and *out, else
   the system's error. */
ZOL_INTERNAL int os_shmem_open(const char *name, size_t size, bool readonly,
                               t_os_shmem *out) noexcept;
/* Makes a new object of size (not 0), read and write. A name left by a process that died is
   removed and made again, so a new creator never inherits what an old one left. 0 and *out,
   else the system's error (EEXIST when the name is taken again at once). */
ZOL_INTERNAL int os_shmem_create(const char *name, size_t size, t_os_shmem *out) noexcept;
/* Removes the name of an existing object (mappings of it stay valid); 0, or the system's error. */
ZOL_INTERNAL int os_shmem_unlink(const char *name) noexcept;
/* Unmaps the view and, for the creator, removes the name; 0, or the system's error. */
ZOL_INTERNAL int os_shmem_close(const char *name, const t_os_shmem *shmem) noexcept;
