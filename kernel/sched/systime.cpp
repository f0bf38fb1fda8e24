// SPDX-License-Identifier: GPL-3.0-or-later
/* System time and dates. The millisecond counter is the monotonic clock cut to 32 bits, kept
   in one process-wide last value so that readers on different threads never see it step back
   by less than a second (a wrap steps back by far more and is passed on). Dates go through the
   C library's local-time conversions; the 1904 seconds are local seconds, shifted by the zone's
   standard offset, so they do not jump when daylight saving starts or ends. */
#include <atomic>
#include <ctime>

#include "kernel/sched/systime_internal.h"
#include "platform/thread_os.h"

namespace {

constexpr uint32_t fallback_window_ms = 1000;

std::atomic<uint32_t> last_ms{0};  // a lone value: relaxed

uint32_t counter_ms()
{
    double now = os_monotonic_ms();
    uint32_t raw = static_cast<uint32_t>(static_cast<uint64_t>(now));
    uint32_t last = last_ms.load(std::memory_order_relaxed);
    for (;;) {
        uint32_t back = last - raw;  // how far raw is behind last, modulo 2^32
        bool forward = static_cast<int32_t>(raw - last) > 0;
        if (!forward && back <= fallback_window_ms) return last;
        if (last_ms.compare_exchange_weak(last, raw, std::memory_order_relaxed)) return raw;
    }
}

int64_t floor_div(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

uint32_t systime_ms(void) noexcept
{
    return counter_ms();
}

uint32_t systime_ticks(void) noexcept
{
    return static_cast<uint32_t>(static_cast<double>(counter_ms()) * 0.06);
}

int64_t systime_datetime_milliseconds(void) noexcept
{
    return os_realtime_ms();
}

int64_t systime_zoneoffset(void) noexcept
{
    struct tm midnight = {};
    midnight.tm_year = 2012 - 1900;
    midnight.tm_mon = 0;
    midnight.tm_mday = 1;
    midnight.tm_isdst = 0;  // standard time, whatever the hemisphere
    struct tm utc = midnight;
    time_t local_seconds = mktime(&midnight);
    time_t utc_seconds = timegm(&utc);
    return static_cast<int64_t>(local_seconds) - static_cast<int64_t>(utc_seconds);
}

void systime_mstodatetime(int64_t milliseconds, t_sysdatetime *d) noexcept
{
    if (!d) return;
    int64_t seconds = floor_div(milliseconds, 1000);
    time_t moment = static_cast<time_t>(seconds);
    struct tm local = {};
    if (!localtime_r(&moment, &local)) {
        *d = t_sysdatetime{};
        return;
    }
    d->year = local.tm_year + 1900;
    d->month = local.tm_mon + 1;
    d->day = local.tm_mday;
    d->hour = local.tm_hour;
    d->minute = local.tm_min;
    d->second = local.tm_sec;
    d->millisecond = static_cast<int32_t>(milliseconds - seconds * 1000);
}

void systime_datetime(t_sysdatetime *d) noexcept
{
    systime_mstodatetime(os_realtime_ms(), d);
}

uint32_t systime_seconds(void) noexcept
{
    int64_t seconds = floor_div(os_realtime_ms(), 1000);
    return static_cast<uint32_t>(seconds - systime_zoneoffset() + SYSTIME_EPOCH_1904);
}

uint32_t systime_datetoseconds(const t_sysdatetime *d) noexcept
{
    if (!d) return 0;
    struct tm local = {};
    local.tm_year = d->year - 1900;
    local.tm_mon = d->month - 1;
    local.tm_mday = d->day;
    local.tm_hour = d->hour;
    local.tm_min = d->minute;
    local.tm_sec = d->second;
    local.tm_isdst = -1;  // the system decides
    int64_t milliseconds = static_cast<int64_t>(mktime(&local)) * 1000;
    int64_t seconds = floor_div(milliseconds, 1000);
    return static_cast<uint32_t>(seconds - systime_zoneoffset() + SYSTIME_EPOCH_1904);
}

void systime_secondstodate(uint32_t seconds, t_sysdatetime *d) noexcept
{
    if (!d) return;
    int64_t since_1970 = static_cast<int64_t>(seconds) + systime_zoneoffset() - SYSTIME_EPOCH_1904;
    systime_mstodatetime(since_1970 * 1000, d);
}
