// SPDX-License-Identifier: GPL-3.0-or-later
/* The full screen of whatever native window shows a component. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

/* (component, on): the native window of component (its own peer when it is on the desktop,
   else the one it is shown in; none: nothing) enters full screen or leaves it: a window of
   ours through ZolTopLevelWindow::setNativeFullScreen, any other through the toolkit's own
   full screen. One call for both "full screen or back" and "maximise or restore": on this
   system a window's own full screen is what maximising a patcher window asks for. */
ZOL_INTERNAL void jwind_setpeerfullscreen(juce::Component *component, bool on) noexcept;
