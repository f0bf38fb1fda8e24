// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/textedit/MouseHider.h"

// Hides the main mouse pointer until the mouse is used: hide() starts a global listener and a 200
// ms timer, and their callbacks lead to show(), directly or through check().
MouseHider *MouseHider::single = nullptr;

MouseHider *MouseHider::instance()
{
    if (!single) single = new MouseHider();
    return single;
}

MouseHider::~MouseHider()
{
    show();
    if (single == this) single = nullptr;
}

void MouseHider::hide()
{
    if (hidden) return;
    auto &desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener(this);
    // check() measures from this rounded point: a move by (3, 0) keeps the pointer hidden, one by
    // (3, 1), about 3.16 pixels, shows it.
    at = desktop.getMainMouseSource().getScreenPosition().roundToInt();
    desktop.getMainMouseSource().hideCursor();
    startTimer(200);
    hidden = true;
}

void MouseHider::show()
{
    if (!hidden) return;
    auto &desktop = juce::Desktop::getInstance();
    desktop.removeGlobalMouseListener(this);
    desktop.getMainMouseSource().revealCursor();
    stopTimer();
    hidden = false;
}

void MouseHider::check()
{
    if (!hidden) return;
    const juce::Point<int> now = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    if (now.toDouble().getDistanceFrom(at.toDouble()) > 3.0) show();
}
