// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu window a popup menu shows on the desktop, which a test waits for. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace popup_menu_wait {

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
