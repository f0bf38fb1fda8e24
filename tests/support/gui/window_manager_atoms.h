// SPDX-License-Identifier: GPL-3.0-or-later
/* The window-manager names the toolkit only looks up, never makes, and a display without a
   window manager therefore lacks: the test programs and benchmarks that show windows make them
   once, on a connection of their own kept open for the whole run so the server keeps them. */
#pragma once

namespace window_manager_atoms {

inline constexpr const char *names[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
    "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS", "_NET_WM_ICON",
    "_NET_WM_PID", "_NET_WM_WINDOW_OPACITY", "XdndAware", "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MODAL"};

}  // namespace window_manager_atoms
