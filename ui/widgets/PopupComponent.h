// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble a popper shows: a text bubble pointing at a box, with a dot that flashes when the
   bubble is attached to its box. It shows at once, dismisses itself 1.5 s after the mouse
   leaves it and fades out over 250 ms. It lives in the box's window, above everything there:
   a window of its own would show its clear corners black on a display without compositing.
   Main thread. */
#pragma once

#include "ui/widgets/MyBubbleMessageComponent.h"

class ZOL_INTERNAL PopupComponent : public MyBubbleMessageComponent {
public:
    explicit PopupComponent(juce::Component *target);  /* not owned */
    ~PopupComponent() override;

    /* Shows text next to the box; the dot flashes when the bubble was not attached to it. */
    void showText(const juce::String &text);
    juce::Component *getBox() const { return box.getComponent(); }
    /* Gone from sight for good: dismissed and faded, or its box removed. */
    bool isFinished() const;

private:
    juce::Component::SafePointer<juce::Component> box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PopupComponent)
};
