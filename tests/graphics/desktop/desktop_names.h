// SPDX-License-Identifier: GPL-3.0-or-later
/* The window-manager names a display without a window manager lacks, made once for the whole
   test program by a connection of its own through the X library found at run time (so the
   toolkit's X headers are not needed here), which stays open to keep them. Main thread. */
#pragma once

#include <dlfcn.h>

#include "tests/support/gui/window_manager_atoms.h"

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
        for (const char *name : window_manager_atoms::names)
            intern(display, name, 0);
        sync(display, 0);
        return true;
    }();
    return done;
}

}  // namespace desktop_names
