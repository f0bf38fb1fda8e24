// SPDX-License-Identifier: GPL-3.0-or-later
/* What the tests of popup menus share: the open menu's window, and a key pressed in it as a
   person presses it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The open menu's window: the last showing desktop component the toolkit names "menu".
inline juce::Component *open_menu_window()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

// A key pressed in window, through its peer.
inline void press_key(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}
