// SPDX-License-Identifier: GPL-3.0-or-later
/* The window-manager names a display without a window manager lacks, made once for the whole
   test program by one connection of its own, and the display check with the toolkit's start
   that window tests begin with. Used by the user-interface test programs. Main thread.
   A file including this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS before any include. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "tests/support/gui/window_manager_atoms.h"

namespace window_manager_names {

// A display with no window manager lacks the window-manager names the toolkit only looks up,
// never makes; this connection makes them and stays open for the whole run, so the server
// keeps them.
class WindowManagerNames {
public:
    WindowManagerNames()
    {
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        if (!x || !x->loadAllSymbols()) return;
        display = x->xOpenDisplay(nullptr);
        if (!display) {
            juce::X11Symbols::deleteInstance();
            return;
        }
        for (const char *name : window_manager_atoms::names)
            x->xInternAtom(display, name, False);
        x->xSync(display, False);
    }
    ~WindowManagerNames() = default;  // left open to the end: see above
    bool open() const { return display != nullptr; }
    ::Display *connection() const { return display; }
    WindowManagerNames(const WindowManagerNames &) = delete;
    WindowManagerNames &operator=(const WindowManagerNames &) = delete;

private:
    ::Display *display = nullptr;
};

inline WindowManagerNames &display_names()
{
    // The X library stays loaded for the whole run, whatever the toolkit unloads at each
    // shutdown: this connection and what the library keeps in its globals live in it.
    static void *const library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    static WindowManagerNames names;  // before the toolkit's first connection
    (void)library;
    return names;
}

inline bool display_names_made()
{
    return display_names().open();
}

// Starts the toolkit into toolkit for a test of windows on the display; answers why the test
// cannot run here, or null.
inline const char *start_on_display(std::unique_ptr<juce::ScopedJuceInitialiser_GUI> &toolkit)
{
    if (!std::getenv("DISPLAY") || !display_names_made())
        return "needs a display (run under xvfb-run)";
    toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) return "no display";
    return nullptr;
}

}  // namespace window_manager_names
