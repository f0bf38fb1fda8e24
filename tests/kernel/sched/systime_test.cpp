// SPDX-License-Identifier: GPL-3.0-or-later
/* System time and dates: the 1904 seconds of known local dates in several fixed time zones,
   dates that go there and back unchanged, the current time read three ways, and the tick
   counter against the millisecond counter. Each case sets the zone through TZ and restores it. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kernel/sched/systime_internal.h"
#include "support/scoped_env.h"

namespace {
namespace systime_test {

namespace {

// Sets TZ for its scope and restores the zone before it.
class ZoneScope {
public:
    explicit ZoneScope(const char *zone) : env("TZ", zone) { tzset(); }
    ~ZoneScope()
    {
        env.restore();
        tzset();
    }

private:
    ScopedEnv env;
};

bool same_date(const t_sysdatetime &a, const t_sysdatetime &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

// Zones without daylight saving, given as POSIX TZ texts; offset_s is local minus UTC.
struct Zone { const char *tz; int64_t offset_s; };
const Zone zones[] = {
    {"UTC0", 0}, {"CET-1", 3600}, {"EST5", -5 * 3600}, {"IST-5:30", 5 * 3600 + 1800},
    {"NZST-12", 12 * 3600},
};

TEST(Systime, ZoneOffsetIsLocalMinusUtc)
{
    for (const Zone &z : zones) {
        SCOPED_TRACE(z.tz);
        ZoneScope scope(z.tz);
        EXPECT_EQ(-z.offset_s, systime_zoneoffset());
    }
}

TEST(Systime, LocalDatesAsSecondsSince1904)
{
    // Days between 1 January 1904 and the date, times 86400: the seconds in any zone.
    struct Case { t_sysdatetime date; uint32_t want; };
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 2082844800u},
        {{1904, 1, 2, 0, 0, 0, 0}, 86400u},
        {{2000, 1, 1, 0, 0, 0, 0}, 2082844800u + 946684800u},
        {{2000, 3, 1, 12, 30, 15, 0}, 2082844800u + 951868800u + 12 * 3600 + 30 * 60 + 15},
        {{2024, 2, 29, 23, 59, 59, 0}, 2082844800u + 1709251199u},
    };
    for (const Zone &z : zones) {
        ZoneScope scope(z.tz);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << z.tz << " " << c.date.year << "-" << c.date.month
                                            << "-" << c.date.day);
            EXPECT_EQ(c.want, systime_datetoseconds(&c.date));
        }
    }
}

TEST(Systime, DatesGoThereAndBackUnchanged)
{
    const t_sysdatetime dates[] = {
        {1970, 1, 1, 0, 0, 0, 0}, {1999, 12, 31, 23, 59, 59, 0}, {2012, 1, 1, 0, 0, 0, 0},
        {2024, 2, 29, 12, 0, 1, 0}, {2026, 7, 15, 3, 4, 5, 0}, {1985, 6, 30, 18, 45, 0, 0},
    };
    for (const Zone &z : zones) {
        ZoneScope scope(z.tz);
        for (const t_sysdatetime &d : dates) {
            SCOPED_TRACE(testing::Message() << z.tz << " " << d.year << "-" << d.month << "-"
                                            << d.day << " " << d.hour << ":" << d.minute);
            t_sysdatetime back = {};
            systime_secondstodate(systime_datetoseconds(&d), &back);
            EXPECT_TRUE(same_date(d, back));
            EXPECT_EQ(0, back.millisecond);
        }
    }
}

TEST(Systime, MillisecondsToDateKeepsTheRemainder)
{
    struct Case { int64_t ms; t_sysdatetime want; };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},
        {1234, {1970, 1, 1, 0, 0, 1, 234}},
        {946684800999, {2000, 1, 1, 0, 0, 0, 999}},
        {-1, {1969, 12, 31, 23, 59, 59, 999}},
        {-86400000, {1969, 12, 31, 0, 0, 0, 0}},
    };
    ZoneScope scope("UTC0");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        t_sysdatetime got = {};
        systime_mstodatetime(c.ms, &got);
        EXPECT_TRUE(same_date(c.want, got));
        EXPECT_EQ(c.want.millisecond, got.millisecond);
    }
}

TEST(Systime, CurrentTimeAgreesAcrossTheCalls)
{
    for (const Zone &z : zones) {
        SCOPED_TRACE(z.tz);
        ZoneScope scope(z.tz);
        int64_t before = systime_datetime_milliseconds() / 1000;
        uint32_t seconds = systime_seconds();
        t_sysdatetime now = {};
        systime_datetime(&now);
        int64_t after = systime_datetime_milliseconds() / 1000;
        int64_t local = static_cast<int64_t>(seconds) - 2082844800 - z.offset_s;
        EXPECT_LE(before, local);
        EXPECT_GE(after, local);
        uint32_t from_date = systime_datetoseconds(&now);
        EXPECT_LE(seconds, from_date);
        EXPECT_GE(seconds + 1, from_date);  // a second may pass between the readings
        EXPECT_LE(0, now.millisecond);
        EXPECT_GT(1000, now.millisecond);
    }
}

TEST(Systime, TicksAreSixtiethsOfTheMillisecondCounter)
{
    for (int i = 0; i < 50; ++i) {
        uint32_t before = systime_ms();
        uint32_t ticks = systime_ticks();
        uint32_t after = systime_ms();
        ASSERT_LE(before, after);  // never steps back
        EXPECT_LE(static_cast<uint32_t>(before * 0.06), ticks);
        EXPECT_GE(static_cast<uint32_t>(after * 0.06), ticks);
    }
}

}  // namespace

}  // namespace systime_test
}  // namespace
