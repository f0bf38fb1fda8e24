// SPDX-License-Identifier: GPL-3.0-or-later
/* The window-manager names a display without a window manager lacks: the toolkit only looks
   them up, never makes them. The test programs and benchmarks that show windows make them once,
   on a connection of their own through the X library found at run time, kept open with the
   library for the whole run so the server keeps them. No toolkit X symbols are made for it, so
   a program whose tests never start the toolkit leaves nothing of the toolkit behind. Main
   thread. */
#pragma once

#include <dlfcn.h>

#include <cstdlib>

namespace window_manager_connection {

inline constexpr const char *names[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
    "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS", "_NET_WM_ICON",
    "_NET_WM_PID", "_NET_WM_WINDOW_OPACITY", "XdndAware", "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MODAL"};

// The connection (an X Display), made with the names on first call; null without a display.
inline void *display()
{
    static void *const connection = []() -> void * {
        if (!std::getenv("DISPLAY")) return nullptr;
        void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);  // kept loaded for the run
        if (!x11) return nullptr;
        using Open = void *(*)(const char *);
        using Intern = unsigned long (*)(void *, const char *, int);
        using Sync = int (*)(void *, int);
        auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<Intern>(dlsym(x11, "XInternAtom"));
        auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
        if (!open || !intern || !sync) return nullptr;
        void *made = open(nullptr);
        if (!made) return nullptr;
        for (const char *name : names) intern(made, name, 0);
        sync(made, 0);
        return made;
    }();
    return connection;
}

inline bool made()
{
    return display() != nullptr;
}

}  // namespace window_manager_connection
