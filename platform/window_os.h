// SPDX-License-Identifier: GPL-3.0-or-later
/* Top-level windows of other processes on the X display. Any thread: each call opens a
   connection of its own. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

/* Asks the window manager to activate the first titled top-level window whose _NET_WM_PID is
   pid; 0, or -1 when there is no such window or no display. */
ZOL_INTERNAL int os_window_activate_process(int32_t pid) noexcept;

/* 1 when id names a window on the X display, else 0 (also without a display). A wrong id is
   answered here rather than raising an X error in the toolkit's connection. */
ZOL_INTERNAL int os_window_exists(uint64_t id) noexcept;

/* 1 when a connection to the X display named by DISPLAY opens (and is closed again), else 0. */
ZOL_INTERNAL int os_window_displayopens(void) noexcept;

/* Makes the window-manager names (WM_PROTOCOLS, _NET_WM_STATE and the rest) that the toolkit
   only looks up, never makes, so that a display without a window manager does not answer its
   windows' properties with errors. The connection that makes them stays open for the run: the
   server forgets its names when its last client leaves. 0, or -1 without a display. Main
   thread, before the toolkit's first connection. */
ZOL_INTERNAL int os_window_makemanagernames(void) noexcept;
