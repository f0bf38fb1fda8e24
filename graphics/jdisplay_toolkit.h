// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether the screen calls may ask the toolkit's desktop: a windowed run, on the message thread,
   with at least one display. A headless run or a test without the toolkit has no displays and
   no mouse; asking the desktop there would start the toolkit from the wrong place. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/application.h"

inline bool jdisplay_available() noexcept
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return application_isheadless() == 0 && messages && messages->isThisTheMessageThread() &&
           !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}
