// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent files and recent projects, newest first: what the receiver's "recentfile" and
   "recentproject" record, what "sendrecentlist" tells, what the recent menus list and what the
   recent lookups walk. Looking an entry up opens nothing. The lists are read from
   recentitems.txt of the preferences folder by whichever call uses them first, and written
   back there as they change. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Records the full name of an existing file as the newest entry (an older entry of the name
   leaves its place); a name that names nothing is not recorded. The file is written again,
   except while it is being read. */
ZOL_INTERNAL void recent_record(t_symbol *fullname, int32_t projects) ZOL_NOEXCEPT;
/* The entries' full names, newest first; empty without memory. */
ZOL_INTERNAL std::vector<t_symbol *> recent_names(int32_t projects) ZOL_NOEXCEPT;
/* The entry of that full name, or of that menu item id; null for none. Nothing is opened. */
ZOL_INTERNAL t_symbol *recent_findbyname(t_symbol *fullname, int32_t projects) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *recent_findbyid(int32_t id, int32_t projects) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *recent_findfile_byid(int32_t id) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *recent_findproject_byid(int32_t id) ZOL_NOEXCEPT;
/* Reads recentitems.txt (its "recentfile" and "recentproject" lines) the first time; the other
   calls do so themselves. */
ZOL_INTERNAL void recent_load(void) ZOL_NOEXCEPT;
/* Gives the entry of that full name the menu item id that lists it. */
ZOL_INTERNAL void recent_setid(t_symbol *fullname, int32_t projects, int32_t id) ZOL_NOEXCEPT;
/* Forgets both lists, that they were read and the new text windows' numbering (tests). */
ZOL_INTERNAL void recent_forget(void) ZOL_NOEXCEPT;
