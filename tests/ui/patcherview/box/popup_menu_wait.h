// SPDX-License-Identifier: GPL-3.0-or-later
/* Waiting on the message loop for a popup menu: until a condition holds, and the menu window
   shown on the desktop. */
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace popup_menu_wait {

// Runs the message loop until done holds; false when a long deadline passes first.
inline bool waitFor(const std::function<bool()> &done)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 20000;
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

inline juce::Component *menuWindow()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

}  // namespace popup_menu_wait
