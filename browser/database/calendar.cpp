// SPDX-License-Identifier: GPL-3.0-or-later
/* The practice calendar's month table, day entries and open windows. */
#include "browser/database/calendar.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string path, name;
    t_symbol *type;
    t_symbol *kind;
};

std::map<std::string, std::vector<Entry>> &days_table()
{
    static std::map<std::string, std::vector<Entry>> table;
    return table;
}

std::set<t_object *> &open_views()
{
    static std::set<t_object *> views;
    return views;
}

bool leap(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t month_days(int32_t year, int32_t month)
{
    static const int32_t counts[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : counts[month - 1];
}

// Sakamoto's rule for the Gregorian weekday, 0 Sunday.
int32_t weekday(int32_t year, int32_t month, int32_t day)
{
    static const int32_t shift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    const int32_t w = (year + year / 4 - year / 100 + year / 400 + shift[month - 1] + day) % 7;
    return w < 0 ? w + 7 : w;
}

std::string date_key(int32_t year, int32_t month, int32_t day)
{
    char key[32];
    std::snprintf(key, sizeof key, "%04d-%02d-%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day));
    return key;
}

std::tm today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

void calendar_monthlayout(int32_t year, int32_t month, int32_t *firstweekday,
                          int32_t *previousdays, int32_t *days) noexcept
{
    const bool valid = month >= 1 && month <= 12;
    if (firstweekday) *firstweekday = valid ? weekday(year, month, 1) : 0;
    if (previousdays) *previousdays = valid ? (month == 1 ? 31 : month_days(year, month - 1)) : 0;
    if (days) *days = valid ? month_days(year, month) : 0;
}

void calendar_additem(const char *path, const char *name, t_symbol *type, t_symbol *kind) noexcept
{
    if (!path) return;
    const std::tm now = today();
    try {
        std::vector<Entry> &list =
            days_table()[date_key(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday)];
        std::erase_if(list, [&](const Entry &e) { return e.path == path && e.type == type; });
        list.push_back({path, name ? name : "", type, kind});
    } catch (...) {
    }
}

void calendar_getdaystate(int32_t year, int32_t month, int32_t day, int32_t *state) noexcept
{
    if (!state) return;
    auto found = days_table().find(date_key(year, month, day));
    if (found == days_table().end()) {
        *state = 0;
        return;
    }
    *state = 1;
    for (const Entry &e : found->second)
        if (e.kind == gensym("completed_lesson")) *state = 2;
}

int32_t calendar_gettodayindex(void) noexcept
{
    const std::tm now = today();
    int32_t state = 0;
    calendar_getdaystate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, &state);
    return state;
}

int32_t calendar_hasitems(t_object *view) noexcept
{
    return view && open_views().count(view) ? 1 : 0;
}

void calendar_toggleforview(t_object *view) noexcept
{
    if (!view) return;
    try {
        if (!open_views().erase(view)) open_views().insert(view);
    } catch (...) {
    }
}

void calendar_quit(void) noexcept
{
    days_table().clear();
    open_views().clear();
}
