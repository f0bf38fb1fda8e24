// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether the screen calls may ask the toolkit's desktop: a windowed run, on the message thread,
   with at least one display. A headless run or a test without the toolkit has no displays and
   no mouse; asking the desktop there would start the toolkit from the wrong place. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/application.h"
#include "platform/internal_api.h"

inline bool jdisplay_available() noexcept
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return application_isheadless() == 0 && messages && messages->isThisTheMessageThread() &&
           !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/* The cursor of a kind of the runtime's table (5 copying, 7 dragging hand, drawn by the
   runtime); the default cursor for kinds outside it. Main thread. */
ZOL_INTERNAL juce::MouseCursor jmouse_cursor_of_kind(int32_t kind) noexcept;
