// SPDX-License-Identifier: GPL-3.0-or-later
/* The conflicts window of a device patcher: the "resolveconflicts" object (made with the
   device patcher as its argument, by the patcher's "resolveconflicts" message) owns a window
   whose table lists the conflicts of the device's collective, one row each, and lets the user
   choose which version the next merge keeps. "rcviewer" is the table's client: it answers the
   cell messages from the collective. The window's last rectangle outlives it in the device
   patcher, under "resolveconflicts_editor_prefs". Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

class DataViewComponent;

/* Registers "resolveconflicts", "rcviewer" and "rcpreferences"; later calls do nothing. */
ZOL_INTERNAL void resolveconflicts_initclass(void) noexcept;

/* The window of a "resolveconflicts" object (null before "vis"), its table component and its
   table; for tests and the window's own use. */
ZOL_INTERNAL juce::DocumentWindow *resolveconflicts_window(t_object *x) noexcept;
ZOL_INTERNAL DataViewComponent *resolveconflicts_tableview(t_object *x) noexcept;
ZOL_INTERNAL t_object *resolveconflicts_table(t_object *x) noexcept;

/* The rcviewer part (rcviewer.cpp): a client for a new table over the collective. */
ZOL_INTERNAL t_class *rcviewer_initclass(void) noexcept;
ZOL_INTERNAL t_object *rcviewer_new(t_object *owner, t_object *collective) noexcept;
ZOL_INTERNAL t_object *rcviewer_table(t_object *viewer) noexcept;
/* Rows to the number of conflicts: added at the end, or removed from the end. */
ZOL_INTERNAL void rcviewer_refresh(t_object *viewer) noexcept;
/* The date text of a cell: the local date (seconds since 1904, UTC), "Today" or "Yesterday"
   when it is, then the size unless the entry is a bundle. */
ZOL_INTERNAL void rcviewer_datetext(uint64_t date, uint64_t size, t_fourcc type, char *out,
                                    size_t room) noexcept;
