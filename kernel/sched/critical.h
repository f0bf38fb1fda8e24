// SPDX-License-Identifier: GPL-3.0-or-later
/* Scopes that hold a critical region, for any code that takes the regions of zol_systhread.h. */
#pragma once

#include "zol_systhread.h"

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
