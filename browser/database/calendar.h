// SPDX-License-Identifier: GPL-3.0-or-later
/* The practice calendar in its least form: the Gregorian month table, the entries recorded
   per day (kept in memory, not yet in the preferences file), the day states a toolbar and a
   grid colour days by, and the record of which patcher views have a calendar window open (the
   window itself is not built yet). Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

/* For month 1..12 of a year: the weekday of its first day (0 Sunday .. 6 Saturday), the day
   count of the month before (31 before January) and of the month. An out-of-range month fills
   zeros. Any of the outs may be null. */
ZOL_INTERNAL void calendar_monthlayout(int32_t year, int32_t month, int32_t *firstweekday,
                                       int32_t *previousdays, int32_t *days) noexcept;
/* Records that the file at path was used today, with its type and kind; an entry of the same
   path and type that day is replaced. */
ZOL_INTERNAL void calendar_additem(const char *path, const char *name, t_symbol *type,
                                   t_symbol *kind) noexcept;
/* 0: no entries that day; 2: one of kind "completed_lesson"; 1: others. */
ZOL_INTERNAL void calendar_getdaystate(int32_t year, int32_t month, int32_t day,
                                       int32_t *state) noexcept;
/* The day state of today's local date. */
ZOL_INTERNAL int32_t calendar_gettodayindex(void) noexcept;
/* 1 while a calendar window is open for the view, else 0. */
ZOL_INTERNAL int32_t calendar_hasitems(t_object *view) noexcept;
/* Opens the calendar window of the view, or closes the one open for it. */
ZOL_INTERNAL void calendar_toggleforview(t_object *view) noexcept;
/* Forgets every entry and closes every window: queries answer 0 again. */
ZOL_INTERNAL void calendar_quit(void) noexcept;
