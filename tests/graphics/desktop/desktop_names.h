// SPDX-License-Identifier: GPL-3.0-or-later
/* The window-manager names a display without a window manager lacks, made once for the whole
   test program by a connection of its own through the X library found at run time (so the
   toolkit's X headers are not needed here), which stays open to keep them. Main thread. */
#pragma once

#include <dlfcn.h>

namespace desktop_names {

inline bool made()
{
    static const bool done = [] {
        void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);  // kept loaded for the run
        if (!x11) return false;
        using Open = void *(*)(const char *);
        using Intern = unsigned long (*)(void *, const char *, int);
        using Sync = int (*)(void *, int);
        auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<Intern>(dlsym(x11, "XInternAtom"));
        auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
        if (!open || !intern || !sync) return false;
        void *display = open(nullptr);
        if (!display) return false;
        for (const char *name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                 "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE",
                                 "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS", "_NET_WM_ICON",
                                 "_NET_WM_PID", "_NET_WM_WINDOW_OPACITY", "XdndAware",
                                 "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                 "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MODAL"})
            intern(display, name, 0);
        sync(display, 0);
        return true;
    }();
    return done;
}

}  // namespace desktop_names
