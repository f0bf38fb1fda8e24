// SPDX-License-Identifier: GPL-3.0-or-later
/* A display with no window manager lacks the window-manager names a window's peer sets but the
   toolkit only looks up; a connection of the bench's own makes them and stays open to the end,
   with the X library it lives in. False without a display. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cstdlib>

#include "tests/support/gui/window_manager_atoms.h"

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
        for (const char *name : window_manager_atoms::names)
            x->xInternAtom(display, name, False);
        x->xSync(display, False);
        return true;
    }();
    return made;
}
