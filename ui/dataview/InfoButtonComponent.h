// SPDX-License-Identifier: GPL-3.0-or-later
/* The small "i" badge a data view component puts over a hovered cell of a column that shows
   information buttons. It floats as a temporary window of its own from 200 ms after the hover
   began; hovering it shows the cell's clue in a bubble below it and darkens it. The data view
   component owns it and deletes it when the pointer leaves the cell for anywhere but the
   badge. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"

class DataViewComponent;
class MyBubbleMessageComponent;

class ZOL_INTERNAL InfoButtonComponent : public juce::Component, private juce::Timer {
public:
    /* Colours as 32-bit ARGB. */
    InfoButtonComponent(DataViewComponent &owner, juce::uint32 letter, juce::uint32 ground,
                        void *section, int row, int columnId);
    ~InfoButtonComponent() override;

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;

    /* Starts the wait before it shows itself. */
    void startWaiting(int milliseconds) { startTimer(milliseconds); }
    bool isWaiting() const { return isTimerRunning() && !isOnDesktop(); }
    bool isHovered() const { return hovered; }
    bool belongsTo(void *s, int r, int c) const { return s == section && r == row && c == columnId; }
    MyBubbleMessageComponent *getBubble() const { return bubble.get(); }
    /* What a timer tick does: put itself on the desktop and show. */
    void timerCallback() override;

private:
    void showBubble();

    DataViewComponent &view;
    juce::uint32 letterColour, groundColour;
    void *section;
    int row, columnId;
    bool hovered = false;
    std::unique_ptr<MyBubbleMessageComponent> bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoButtonComponent)
};
