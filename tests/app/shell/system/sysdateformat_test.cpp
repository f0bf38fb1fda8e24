// SPDX-License-Identifier: GPL-3.0-or-later
/* Date texts: "Today" and "Yesterday" from local dates on a chosen day (month, year and leap
   boundaries, and a zone east of UTC just after midnight), the locale's short forms, the record
   converted in place, the buffer's limit, the placeholders of a locale that cannot format, the
   locale's first weekday, and reading "Y-M-D h:m:s". Each case sets TZ and LC_TIME. */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "app/shell/system/sysdateformat_internal.h"
#include "support/scoped_env.h"
#include "zol_sysdateformat.h"

namespace {
namespace sysdateformat_test {

// Checks date formatting, relative days, the first weekday and date parsing against a clock the
// tests control. The fixture installs a clock that returns one shared millisecond value and fixes
// locale and time zone through the environment; standOn moves that clock to a given UTC moment.
// Tests then change zone or locale per case, pass records in as UTC and compare both the text and
// the record, because formatting rewrites the record as local time. Clock, environment and the C
// library's zone are put back after each test.
int64_t fixed_now_ms = 0;
int64_t fixed_now() { return fixed_now_ms; }

t_sysdatetime record(int32_t year, int32_t month, int32_t day, int32_t hour = 0,
                     int32_t minute = 0, int32_t second = 0, int32_t millisecond = 0)
{
    return t_sysdatetime {year, month, day, hour, minute, second, millisecond};
}

// timegm reads the fields as UTC whatever TZ says, so the clock does not shift with the zone of a
// case. Years count from 1900 and months from 0: June 2024 becomes 124 and 5. The record's
// milliseconds are not added.
int64_t utc_ms(const t_sysdatetime &d)
{
    std::tm t {};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.minute;
    t.tm_sec = d.second;
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

class SysDateFormat : public testing::Test {
protected:
    void SetUp() override
    {
        // LC_ALL takes precedence over LC_TIME, so it has to be removed or the locale of a case
        // would have no effect.
        env.set("LC_ALL", nullptr);
        env.set("LANG", nullptr);
        env.set("LC_TIME", "C");
        env.set("TZ", "UTC0");
        sysdateformat_setclock(fixed_now);
    }
    void TearDown() override
    {
        sysdateformat_setclock(nullptr);
        env.restore();
        // Restoring TZ alone does not update the zone the C library has already loaded; tzset
        // makes it read the variable again.
        tzset();
    }
    void standOn(const t_sysdatetime &utc) { fixed_now_ms = utc_ms(utc); }
    // Passes the caller's record straight on, so after the call it holds local time. Use a fresh
    // copy for a second format.
    std::string format(t_sysdatetime *d, int32_t flags)
    {
        char buffer[256];
        // Filled with a nonzero byte so that the end of the returned text comes from the formatter
        // and not from a buffer that was already zero.
        std::memset(buffer, 'Z', sizeof buffer);
        sysdateformat_formatdatetime(d, flags, nullptr, buffer, sizeof buffer);
        return buffer;
    }
    ScopedEnv env;
};

TEST_F(SysDateFormat, TodayAndYesterday)
{
    struct Case {
        const char *what;
        const char *zone;
        t_sysdatetime now;     // UTC
        t_sysdatetime record;  // UTC
        int32_t want;
    };
    // Wanted is 1 for today, -1 for yesterday and 0 for any other day, tomorrow included. In the
    // EST5 case now is 04:50 UTC on June 15, which is 23:50 local on June 14, and the record is
    // 20:00 local on June 14: the same local day, so 1.
    const Case cases[] = {
        {"same day", "UTC0", record(2024, 6, 15, 12), record(2024, 6, 15, 1), 1},
        {"day before", "UTC0", record(2024, 6, 15, 12), record(2024, 6, 14, 23, 59), -1},
        {"two days before", "UTC0", record(2024, 6, 15, 12), record(2024, 6, 13, 12), 0},
        {"tomorrow", "UTC0", record(2024, 6, 15, 12), record(2024, 6, 16, 1), 0},
        // 00:10 on June 15 in UTC+9: a record of 23:05 local on June 14 is yesterday, one of
        // 00:05 local on June 15 is today although its UTC date is June 14.
        {"east after midnight, today", "JST-9", record(2024, 6, 14, 15, 10),
         record(2024, 6, 14, 15, 5), 1},
        {"east after midnight, yesterday", "JST-9", record(2024, 6, 14, 15, 10),
         record(2024, 6, 14, 14, 5), -1},
        {"west before midnight", "EST5", record(2024, 6, 15, 4, 50), record(2024, 6, 15, 1), 1},
        {"leap day", "UTC0", record(2024, 3, 1, 10), record(2024, 2, 29, 10), -1},
        {"not last day of a leap February", "UTC0", record(2024, 3, 1, 10),
         record(2024, 2, 28, 10), 0},
        {"February 28, common year", "UTC0", record(2023, 3, 1, 10), record(2023, 2, 28, 10), -1},
        {"2100 is a common year", "UTC0", record(2100, 3, 1, 10), record(2100, 2, 28, 10), -1},
        {"2000 is a leap year", "UTC0", record(2000, 3, 1, 10), record(2000, 2, 29, 10), -1},
        {"New Year", "UTC0", record(2025, 1, 1, 8), record(2024, 12, 31, 20), -1},
        {"New Year, a year late", "UTC0", record(2025, 1, 1, 8), record(2023, 12, 31, 20), 0},
        {"April 30", "UTC0", record(2024, 5, 1, 8), record(2024, 4, 30, 8), -1},
        {"April 29", "UTC0", record(2024, 5, 1, 8), record(2024, 4, 29, 8), 0},
        {"March 31 then April 1", "UTC0", record(2024, 4, 1, 8), record(2024, 3, 31, 8), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.set("TZ", c.zone);
        standOn(c.now);
        const t_sysdatetime before = c.record;
        EXPECT_EQ(c.want, datetime_relativeday(&c.record));
        // Asking for the relative day must leave the record as it was, unlike formatting.
        EXPECT_EQ(0, std::memcmp(&before, &c.record, sizeof before));
        t_sysdatetime d = c.record;
        std::string text = format(&d, ZOL_DATEFORMAT_RELATIVE);
        const char *word = c.want == 1 ? "Today " : c.want == -1 ? "Yesterday " : nullptr;
        if (word) { EXPECT_EQ(0u, text.find(word)) << text; }
        else { EXPECT_EQ(std::string::npos, text.find("day ")) << text; }
        d = c.record;
        // Without the relative flag neither word may appear, even for a record of the same day.
        text = format(&d, 0);
        EXPECT_EQ(std::string::npos, text.find("Today")) << text;
        EXPECT_EQ(std::string::npos, text.find("Yesterday")) << text;
    }
}

TEST_F(SysDateFormat, LocaleForms)
{
    struct Case {
        const char *locale;
        const char *zone;
        const char *want;
    };
    // In a TZ text the sign is reversed: JST-9 is nine hours ahead of UTC and EST5 five behind, so
    // 13:05 becomes 22:05 and 08:05. The question marks are escaped because two of them followed
    // by a hyphen can be read as a trigraph.
    const Case cases[] = {
        {"C", "UTC0", "02/29/24 13:05"},
        {"de_DE.UTF-8", "UTC0", "29.02.2024 13:05"},
        {"en_US.UTF-8", "UTC0", "02/29/2024 01:05 PM"},
        {"de_DE.UTF-8", "JST-9", "29.02.2024 22:05"},
        {"de_DE.UTF-8", "EST5", "29.02.2024 08:05"},
        {"zz_ZZ.UTF-8", "UTC0", "\?\?\?\?-\?\?-\?\? \?\?:\?\?"},
    };
    // The clock stands years away from the 2024 record, so the relative flag finds no word to use
    // and the locale's date form appears.
    standOn(record(2030, 1, 1));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        env.set("LC_TIME", c.locale);
        env.set("TZ", c.zone);
        t_sysdatetime d = record(2024, 2, 29, 13, 5, 9, 250);
        EXPECT_EQ(c.want, format(&d, ZOL_DATEFORMAT_RELATIVE));
    }
}

TEST_F(SysDateFormat, PlaceholderTimeBesideToday)
{
    env.set("LC_TIME", "zz_ZZ.UTF-8");
    standOn(record(2024, 2, 29, 20));
    t_sysdatetime d = record(2024, 2, 29, 13, 5);
    // The word does not depend on the locale; only the time beside it falls back to placeholders.
    EXPECT_EQ("Today \?\?:\?\?", format(&d, ZOL_DATEFORMAT_RELATIVE));
}

TEST_F(SysDateFormat, RecordBecomesLocalInPlace)
{
    env.set("TZ", "JST-9");
    standOn(record(2030, 1, 1));
    struct Case {
        t_sysdatetime in;
        t_sysdatetime out;
    };
    // Nine hours ahead, 20:00 on December 31 becomes 05:00 on January 1 of the next year, and
    // 16:00 on February 28 becomes 01:00 on the 29th. Milliseconds of 999 are kept, but 1500 is
    // set to 0 and not carried into the seconds.
    const Case cases[] = {
        {record(2024, 2, 29, 13, 5, 9, 250), record(2024, 2, 29, 22, 5, 9, 250)},
        {record(2024, 12, 31, 20, 0, 0, 1500), record(2025, 1, 1, 5, 0, 0, 0)},
        {record(2024, 2, 28, 16, 0, 0, 999), record(2024, 2, 29, 1, 0, 0, 999)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.millisecond);
        t_sysdatetime d = c.in;
        format(&d, 0);
        EXPECT_EQ(0, std::memcmp(&c.out, &d, sizeof d));
        d = c.in;
        // The conversion by itself shifts the hour in the same way but leaves 1500 milliseconds
        // untouched.
        datetime_tolocal(&d);
        EXPECT_EQ(c.out.hour, d.hour);
        EXPECT_EQ(c.in.millisecond, d.millisecond);  // only formatting corrects it
    }
}

TEST_F(SysDateFormat, BufferLimits)
{
    standOn(record(2030, 1, 1));
    struct Case {
        int32_t size;
        const char *want;  // null: nothing written
    };
    // The size includes the terminating zero: 5 keeps the four characters "02/2", and 15 is just
    // enough for the fourteen of the full text. Zero and negative sizes write nothing at all.
    const Case cases[] = {
        {0, nullptr}, {-1, nullptr}, {1, ""}, {5, "02/2"}, {15, "02/29/24 13:05"}, {64, "02/29/24 13:05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[80];
        std::memset(buffer, 'Z', sizeof buffer);
        t_sysdatetime d = record(2024, 2, 29, 13, 5);
        sysdateformat_formatdatetime(&d, 0, nullptr, buffer, c.size);
        if (!c.want) {
            EXPECT_EQ('Z', buffer[0]);
            continue;
        }
        EXPECT_STREQ(c.want, buffer);
        // The byte after the terminator still holds the fill, so the rest of the buffer was not
        // padded or overrun.
        EXPECT_EQ('Z', buffer[std::strlen(c.want) + 1]);
    }
    t_sysdatetime d = record(2024, 2, 29, 13, 5, 0, 1500);
    // The milliseconds dropping from 1500 to 0 show that the record is converted even with no
    // buffer to write to.
    sysdateformat_formatdatetime(&d, 0, nullptr, nullptr, 64);  // converted all the same
    EXPECT_EQ(0, d.millisecond);
    // A null record has no result to compare; the call only has to return.
    sysdateformat_formatdatetime(nullptr, 0, nullptr, nullptr, 64);
}

TEST_F(SysDateFormat, FirstDayOfWeek)
{
    struct Case {
        const char *locale;
        int32_t want;
    };
    // Days are numbered from Sunday as 1, so Monday is 2 and Saturday 7. An unknown locale gets 1,
    // as "C" does.
    const Case cases[] = {
        {"de_DE.UTF-8", 2}, {"ar_EG.UTF-8", 7}, {"en_US.UTF-8", 1}, {"C", 1}, {"zz_ZZ.UTF-8", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        env.set("LC_TIME", c.locale);
        EXPECT_EQ(c.want, sysdateformat_firstdayofweek());
    }
}

TEST_F(SysDateFormat, ReadsDateTimeText)
{
    struct Case {
        const char *text;
        t_sysdatetime want;
    };
    // Reading stops at the first part that does not fit and the remaining fields become 0, so
    // "2024-02" gives day 0. Extra spaces and single digits are accepted, and values are not
    // checked for range: an hour of -1 is kept.
    const Case cases[] = {
        {"2024-02-29 13:05:09", record(2024, 2, 29, 13, 5, 9)},
        {"  2024-2-9   1:2:3", record(2024, 2, 9, 1, 2, 3)},
        {"+2024-02-29 -1:05:09", record(2024, 2, 29, -1, 5, 9)},
        {"2024-02-29", record(2024, 2, 29)},
        {"2024-02", record(2024, 2, 0)},
        {"", record(0, 0, 0)},
        {"x", record(0, 0, 0)},
        {nullptr, record(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Every field starts out nonzero, so one that the reader forgot to reset, the milliseconds
        // included, shows up in the comparison.
        t_sysdatetime d = record(1, 1, 1, 1, 1, 1, 77);
        sysdateformat_strftimetodatetime(c.text, &d);
        EXPECT_EQ(0, std::memcmp(&c.want, &d, sizeof d));
    }
    // With no record to fill the call must simply return.
    sysdateformat_strftimetodatetime("2024-01-01 00:00:00", nullptr);
}

}  // namespace sysdateformat_test
}  // namespace
