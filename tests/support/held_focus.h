// SPDX-License-Identifier: GPL-3.0-or-later
/* A window of the process holding the keyboard focus while a test plays a person in a popup
   menu, as the window a person works in does. The toolkit's open menu checks a few times a
   second whether the process still has a focused window and dismisses itself when it has none,
   so a menu popped with no window focused lasts only until that first check, and a walk
   through it passes or fails with the machine's load. When a window of the test's holds the
   focus already nothing is made; else a small window of its own is shown and asked for the
   focus until the display has given it (a long deadline only as a hang guard). Main thread,
   with the toolkit running. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HeldFocus {
public:
    HeldFocus()
    {
        if (held()) return;
        window = std::make_unique<juce::Component>("held focus");
        window->setWantsKeyboardFocus(true);
        // A corner of the screen, away from where the tests' menus open.
        const juce::Rectangle<int> area =
            juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        window->setBounds(area.getRight() - 16, area.getBottom() - 16, 16, 16);
        window->addToDesktop(0);
        window->setVisible(true);
        const juce::uint32 end = juce::Time::getMillisecondCounter() + 30000;
        while (!held() && juce::Time::getMillisecondCounter() < end) {
            // Asked again each pass: a request the display saw before the window was mapped
            // is refused.
            if (juce::ComponentPeer *peer = window->getPeer()) peer->grabFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
    }
    ~HeldFocus()
    {
        if (window) window->removeFromDesktop();
    }
    HeldFocus(const HeldFocus &) = delete;
    HeldFocus &operator=(const HeldFocus &) = delete;

    // The process counts as in front and one of its windows has the display's focus.
    static bool held()
    {
        if (!juce::Process::isForegroundProcess()) return false;
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (juce::ComponentPeer::getPeer(i)->isFocused()) return true;
        return false;
    }

private:
    std::unique_ptr<juce::Component> window;
};
