// SPDX-License-Identifier: GPL-3.0-or-later
/* The conflicts window of a device patcher: the "resolveconflicts" object (made with the
   device patcher as its argument, by the patcher's "resolveconflicts" message) owns a window,
   a locked patcher whose one box, the "rcviewer", lists the conflicts of the device's
   collective in a table, one row each, and lets the user choose which version the next merge
   keeps. The window's last rectangle outlives it in the device patcher, under
   "resolveconflicts_editor_prefs". Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

/* Registers "resolveconflicts", "rcviewer" and "rcpreferences"; later calls do nothing. */
ZOL_INTERNAL void resolveconflicts_initclass(void) noexcept;

/* The window's patcher of a "resolveconflicts" object (null before "vis" and after the window
   closed), its rcviewer box, the box's table, and the collective whose conflicts it shows. */
ZOL_INTERNAL t_object *resolveconflicts_window(t_object *x) noexcept;
ZOL_INTERNAL t_object *resolveconflicts_viewer(t_object *x) noexcept;
ZOL_INTERNAL t_object *resolveconflicts_table(t_object *x) noexcept;
ZOL_INTERNAL t_object *resolveconflicts_collective(t_object *x) noexcept;

/* The rcviewer box (rcviewer.cpp): its class, its table (null for anything else), and its rows
   brought to the number of conflicts: added at the end, or removed from the end. */
ZOL_INTERNAL t_class *rcviewer_initclass(void) noexcept;
ZOL_INTERNAL t_object *rcviewer_table(t_object *viewer) noexcept;
ZOL_INTERNAL void rcviewer_refresh(t_object *viewer) noexcept;
/* The date text of a cell: the local date (seconds since 1904, UTC), "Today" or "Yesterday"
   when it is, then the size unless the entry is a bundle. */
ZOL_INTERNAL void rcviewer_datetext(uint64_t date, uint64_t size, t_fourcc type, char *out,
                                    size_t room) noexcept;
