// SPDX-License-Identifier: GPL-3.0-or-later
/* A display with no window manager lacks the window-manager names a window's peer sets but the
   toolkit only looks up; a connection of the bench's own makes them and stays open to the end,
   with the X library it lives in. False without a display. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cstdlib>

inline bool window_manager_names_made()
{
    static ::Display *connection = nullptr;  // kept, so it is never taken for a leak
    static const bool made = [] {
        if (!std::getenv("DISPLAY") || !dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
            return false;
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        if (!x || !x->loadAllSymbols()) return false;
        ::Display *display = connection = x->xOpenDisplay(nullptr);
        if (!display) return false;
        for (const char *name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                 "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE",
                                 "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS", "_NET_WM_ICON",
                                 "_NET_WM_PID", "_NET_WM_WINDOW_OPACITY", "XdndAware"})
            x->xInternAtom(display, name, False);
        x->xSync(display, False);
        return true;
    }();
    return made;
}
