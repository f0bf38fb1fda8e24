// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared pointer hider: typing into a box hides the mouse pointer until the mouse is used
   again (a move of more than 3 pixels, a press or a drag). The hidden flag keeps the toolkit's
   hide and reveal calls paired, so hiding twice and showing once leaves the pointer visible.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL MouseHider : private juce::MouseListener, private juce::Timer, public juce::DeletedAtShutdown {
public:
    // The single hider, made when first asked for.
    static MouseHider *instance();
    // Shows the pointer first.
    ~MouseHider() override;

    void hide();
    void show();
    bool isHidden() const { return hidden; }
    // The main mouse position recorded at hiding (screen pixels).
    juce::Point<int> hiddenAt() const { return at; }
    // One timer tick: shows when the main mouse is more than 3 pixels from where it was hidden.
    void check();

private:
    MouseHider() = default;
    void timerCallback() override { check(); }
    void mouseMove(const juce::MouseEvent &) override { check(); }
    void mouseDown(const juce::MouseEvent &) override { show(); }
    void mouseDrag(const juce::MouseEvent &) override { show(); }
    bool hidden = false;
    juce::Point<int> at;
    static MouseHider *single;

    JUCE_DECLARE_NON_COPYABLE(MouseHider)
};
