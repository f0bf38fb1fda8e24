// SPDX-License-Identifier: GPL-3.0-or-later
/* The window-manager names made for the whole test program (window_manager_connection.h), and
   the display check with the toolkit's start that window tests begin with. Used by the user-interface test programs. Main thread.
   A file including this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS before any include. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

#include "tests/support/gui/window_manager_connection.h"

namespace window_manager_names {

inline bool display_names_made()
{
    return window_manager_connection::made();
}

// The names' own connection, for a test that sends or reads through a client of its own.
inline ::Display *names_connection()
{
    return static_cast<::Display *>(window_manager_connection::display());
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
