// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble that shows a text beside a target area on the screen: set the text, place it for
   the area, then let it appear; dismissing it takes it off the desktop and deletes it, so
   holders keep a safe pointer. Fade times are in milliseconds; 0 shows and goes at once.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/widgets/MyBubbleComponent.h"

class ZOL_INTERNAL MyBubbleMessageComponent : public MyBubbleComponent {
public:
    MyBubbleMessageComponent();
    void setText(const juce::String &text);
    const juce::String &getText() const { return text; }
    // Places the body under the area (over it when the screen has no room below), with its
    // arrow at the area's edge; area in screen pixels.
    void showForRect(juce::Rectangle<int> area);
    juce::Rectangle<int> getTargetArea() const { return target; }
    void appear();
    void dismiss();
    void paint(juce::Graphics &g) override;
    int fadeInTime = 150, fadeOutTime = 150;

private:
    juce::String text;
    juce::Rectangle<int> target;
};
