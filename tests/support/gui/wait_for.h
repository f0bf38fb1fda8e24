// SPDX-License-Identifier: GPL-3.0-or-later
/* Waiting on the message loop for what a test caused to happen: the loop runs in short slices
   until the condition holds, so the wait ends on the event; the long deadline only guards a
   hang. Main thread, with the toolkit running. */
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace gui_wait {

// Runs the message loop until done holds; false when the deadline passed first.
inline bool waitFor(const std::function<bool()> &done)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 20000;
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

}  // namespace gui_wait
