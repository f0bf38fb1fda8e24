// SPDX-License-Identifier: GPL-3.0-or-later
/* The native lock behind a critical region, for the kernel's own waits (conditions) and for the
   scheduler, whose tick lock is the global region. */
#pragma once

#include <pthread.h>

#include "platform/internal_api.h"
#include "zol_systhread.h"

/* The pthread mutex behind a region; the global region's for null or -1. */
ZOL_INTERNAL pthread_mutex_t *critical_native(t_critical region) noexcept;

/* A region made inside memory its owner already has (a container's own block), so taking it
   touches memory next to what the owner reads anyway. room holds critical_region_size() bytes,
   8-byte aligned; null when the mutex cannot be made. critical_free_at ends it without freeing
   the memory. */
ZOL_INTERNAL size_t critical_region_size(void) noexcept;
ZOL_INTERNAL t_critical critical_new_at(void *room) noexcept;
ZOL_INTERNAL void critical_free_at(t_critical region) noexcept;

/* Holds a critical region for one scope; the global region when none is named. */
class CriticalScope {
public:
    explicit CriticalScope(t_critical region = nullptr) noexcept : region(region)
    {
        critical_enter(region);
    }
    ~CriticalScope() { critical_exit(region); }
    CriticalScope(const CriticalScope &) = delete;
    CriticalScope &operator=(const CriticalScope &) = delete;

private:
    t_critical region;
};

/* Holds a critical region for one scope if it is free at once; held() says whether it was
   taken. For the scheduler's passes, which are skipped rather than queued while another runs. */
class CriticalTryScope {
public:
    explicit CriticalTryScope(t_critical region = nullptr) noexcept
        : region(region), taken(critical_tryenter(region) == ZOL_ERR_NONE)
    {
    }
    ~CriticalTryScope()
    {
        if (taken) critical_exit(region);
    }
    bool held() const noexcept { return taken; }
    CriticalTryScope(const CriticalTryScope &) = delete;
    CriticalTryScope &operator=(const CriticalTryScope &) = delete;

private:
    t_critical region;
    bool taken;
};
