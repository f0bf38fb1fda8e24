// SPDX-License-Identifier: GPL-3.0-or-later
/* Dates for lists: records hold UTC, texts show local time in the locale of the environment at
   the time of the call (LC_ALL, LC_TIME, LANG; TZ). The locale is opened per call rather than
   set for the process, so a call never changes how anything else formats. Day arithmetic uses
   day numbers of the Gregorian calendar, so "yesterday" is right across month, year and leap
   days, 2100 included. */
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/shell/system/sysdateformat_internal.h"
#include "kernel/sched/systime_internal.h"
#include "zol_sysdateformat.h"

namespace {

constexpr size_t part_size = 1024;
std::atomic<t_dateformat_clock> test_clock {nullptr};  // lone value: relaxed

int64_t now_ms()
{
    t_dateformat_clock clock = test_clock.load(std::memory_order_relaxed);
    return clock ? clock() : systime_datetime_milliseconds();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t day_number(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

std::tm tm_of(const t_sysdatetime &d)
{
    std::tm t {};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.minute;
    t.tm_sec = d.second;
    return t;
}

// The local date of a UTC record as a day number.
int64_t local_day(const t_sysdatetime &utc)
{
    t_sysdatetime local = utc;
    datetime_tolocal(&local);
    return day_number(local.year, local.month, local.day);
}

int64_t local_today()
{
    tzset();
    t_sysdatetime today {};
    systime_mstodatetime(now_ms(), &today);
    return day_number(today.year, today.month, today.day);
}

// The locale of the environment for dates; null when it names no installed locale.
class TimeLocale {
public:
    TimeLocale() : locale(newlocale(LC_TIME_MASK, "", nullptr)) {}
    ~TimeLocale() { if (locale) freelocale(locale); }
    TimeLocale(const TimeLocale &) = delete;
    TimeLocale &operator=(const TimeLocale &) = delete;
    locale_t locale;
};

// The locale's time format with its seconds (and the separator before them) left out.
std::string time_without_seconds(locale_t locale)
{
    std::string format = nl_langinfo_l(T_FMT, locale);
    std::string expanded;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char c = format[i + 1];
            if (c == 'T') { expanded += "%H:%M:%S"; ++i; continue; }
            if (c == 'r') { expanded += nl_langinfo_l(T_FMT_AMPM, locale); ++i; continue; }
            if (c == 'X') { expanded += "%H:%M:%S"; ++i; continue; }
        }
        expanded += format[i];
    }
    std::string out;
    for (size_t i = 0; i < expanded.size(); ++i) {
        size_t length = 0;
        if (expanded.compare(i, 2, "%S") == 0) length = 2;
        else if (expanded.compare(i, 3, "%OS") == 0 || expanded.compare(i, 3, "%ES") == 0) length = 3;
        if (!length) {
            out += expanded[i];
            if (expanded[i] == '%' && i + 1 < expanded.size()) out += expanded[++i];
            continue;
        }
        if (!out.empty() && out.back() != ' ' && (out.size() < 2 || out[out.size() - 2] != '%'))
            out.pop_back();  // the separator before the seconds
        i += length - 1;
    }
    return out;
}

std::string format_part(locale_t locale, const std::string &format, const std::tm &t,
                        const char *placeholder)
{
    if (!locale || format.empty()) return placeholder;
    char text[part_size];
    size_t n = strftime_l(text, sizeof text, format.c_str(), &t, locale);
    return n ? std::string(text, n) : std::string(placeholder);
}

}  // namespace

void sysdateformat_setclock(t_dateformat_clock now) noexcept
{
    test_clock.store(now, std::memory_order_relaxed);
}

void datetime_tolocal(t_sysdatetime *d) noexcept
{
    if (!d) return;
    tzset();  // the zone of the environment now: the C library reads TZ only when asked to
    std::tm utc = tm_of(*d);
    const int32_t millisecond = d->millisecond;  // kept as it is: only formatting corrects it
    systime_mstodatetime(static_cast<int64_t>(timegm(&utc)) * 1000, d);
    d->millisecond = millisecond;
}

int32_t datetime_relativeday(const t_sysdatetime *d) noexcept
{
    if (!d) return 0;
    int64_t difference = local_today() - local_day(*d);
    if (difference == 0) return 1;
    if (difference == 1) return -1;
    return 0;
}

void sysdateformat_formatdatetime(t_sysdatetime *d, int32_t flags, void *, char *buffer,
                                  int32_t size) noexcept
{
    if (!d) return;
    int32_t relative = (flags & ZOL_DATEFORMAT_RELATIVE) ? datetime_relativeday(d) : 0;
    datetime_tolocal(d);
    if (d->millisecond >= 1000) d->millisecond = 0;
    if (!buffer || size <= 0) return;
    try {
        TimeLocale time_locale;
        std::tm t = tm_of(*d);
        std::string text;
        if (relative == 1) text = "Today";
        else if (relative == -1) text = "Yesterday";
        else text = format_part(time_locale.locale, "%x", t, "\?\?\?\?-\?\?-\?\?");
        text += ' ';
        text += format_part(time_locale.locale,
                            time_locale.locale ? time_without_seconds(time_locale.locale) : "",
                            t, "\?\?:\?\?");
        size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size()
                                                                : static_cast<size_t>(size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    } catch (...) {
        // Out of memory: the buffer stays as it was.
    }
}

void sysdateformat_strftimetodatetime(const char *text, t_sysdatetime *d) noexcept
{
    if (!d) return;
    *d = t_sysdatetime {};
    if (!text) return;
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &d->year, &d->month, &d->day, &d->hour, &d->minute,
                &d->second);
}

int32_t sysdateformat_firstdayofweek(void) noexcept
{
    TimeLocale time_locale;
    if (!time_locale.locale) return 1;
    // The week's first day counts from a reference date (a yyyymmdd number) of the locale.
    const char *first = nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, time_locale.locale);
    // The C library hands that number over in the low word of its answer.
    auto reference = static_cast<int64_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
        nl_langinfo_l(_NL_TIME_WEEK_1STDAY, time_locale.locale))));
    if (!first || *first < 1 || *first > 7 || reference <= 0) return 1;
    int64_t reference_day = day_number(reference / 10000, reference / 100 % 100, reference % 100);
    int64_t sunday_based = ((reference_day + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    return static_cast<int32_t>((sunday_based + *first - 1) % 7 + 1);
}
