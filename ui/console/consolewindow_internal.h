// SPDX-License-Identifier: GPL-3.0-or-later
/* The console window: opening it, and opening it at start-up when no window of the runtime has
   a menu bar. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the console's classes: its list box, its controller and the watchpoints. */
ZOL_INTERNAL void consolewindow_initclasses(void) ZOL_NOEXCEPT;
/* Opens the console window, or brings it to the front. */
ZOL_INTERNAL void consolewindow_open(void) ZOL_NOEXCEPT;
/* The console window's patcher while it is open, or null. */
ZOL_INTERNAL t_object *consolewindow_patcher(void) ZOL_NOEXCEPT;
/* Opens the console window, whose window carries the menu bar, for want of another window
   with one (startup_showconsoleifnomenu), and remembers that it did. */
ZOL_INTERNAL void consolewindow_openformenu(void) ZOL_NOEXCEPT;
/* 1 once start-up opened the console window for want of a menu bar. */
ZOL_INTERNAL int32_t consolewindow_openedformenu(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
