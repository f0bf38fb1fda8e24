// SPDX-License-Identifier: GPL-3.0-or-later
/* The older interface's time and event calls: the scheduler's time as a 32-bit count of
   milliseconds, an object's scheduler time, the serial number of the event being handled, and
   the first folder of the search path. Constant answers stay for modules that still ask. */
#include <cmath>

#include "kernel/files/search/pathlist_internal.h"
#include "zol_clock.h"
#include "zol_eventcontext.h"
#include "zol_oldclass.h"

namespace {

// Truncated toward zero, then the low 32 bits: a plain cast of a time past 24.8 days would be
// undefined.
int32_t to_milliseconds(double time)
{
    if (!std::isfinite(time)) return 0;
    auto whole = static_cast<int64_t>(std::fmod(std::trunc(time), 4294967296.0));
    return static_cast<int32_t>(static_cast<uint32_t>(whole));
}

}  // namespace

int32_t gettime(void) noexcept
{
    return to_milliseconds(clock_getftime(nullptr));
}

int32_t getschedtime(void) noexcept
{
    return gettime();
}

double gettime_forobject(t_object *x) noexcept
{
    double time = 0.0;
    scheduler_gettime(scheduler_fromobject(x), &time);
    return time;
}

int32_t getexttime(void) noexcept
{
    return 0;
}

int32_t evnum_get(void) noexcept
{
    t_eventcontext *context = eventcontext_get();
    return context ? context->serial : 0;
}

void evnum_incr(void) noexcept
{
}

int16_t defvolume(void) noexcept
{
    int16_t path = 0;
    return path_getnext(pathlist_searchlist(), &path) == 0 ? path : 0;
}
