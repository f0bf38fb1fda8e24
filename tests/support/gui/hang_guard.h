// SPDX-License-Identifier: GPL-3.0-or-later
/* Guards for tests that play a person inside a modal loop or a popup menu's loop: when no one
   answers within a long deadline the loop is ended, so a broken run fails instead of hanging.
   A guard, not a timing. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Ends whatever component is modal with -99.
class ModalHangGuard : private juce::Timer {
public:
    ModalHangGuard() { startTimer(60000); }
    ~ModalHangGuard() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (auto *modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(-99);
    }
};

// Dismisses every open popup menu.
class MenuHangGuard : private juce::Timer {
public:
    MenuHangGuard() { startTimer(60000); }
    ~MenuHangGuard() override { stopTimer(); }

private:
    void timerCallback() override { juce::PopupMenu::dismissAllActiveMenus(); }
};
