// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble: a component whose outline is a rounded body, optionally with an arrow towards a
   target point and a small circle around that point. layoutBubble builds the outlines for a
   body rectangle and a target point given in the parent's coordinates, then sizes and places
   the component so that they fit with the margin, and moves them into its own coordinates.
   Showing, fading and texts belong to the bubbles made on it. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL MyBubbleComponent : public juce::Component {
public:
    MyBubbleComponent();
    ~MyBubbleComponent() override;

    void paint(juce::Graphics &g) override;

    juce::Rectangle<int> bodyBounds;  /* the body; in the component's coordinates after layout */
    juce::Path outline;               /* body and arrow */
    juce::Path targetCircle;          /* around the target point */
    bool hasTargetCircle = false;
    float targetCircleRadius = 0.0f;  /* pixels; 0 draws no circle */
    float margin = 0.0f;              /* pixels around the outlines; negative shrinks */
    float cornerSize = 6.0f;          /* of the body's corners */
    int32_t extraHeight = 0;          /* added to the body's height under an arrow */
    bool hasArrow = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyBubbleComponent)
};

/* Lays the bubble out for the body and the target point (targetX, targetY), both in the
   parent's coordinates: outlines, bounds and body, then one whole repaint. */
ZOL_INTERNAL void layoutBubble(MyBubbleComponent *bubble, int32_t targetX, int32_t targetY,
                               juce::Rectangle<int> body);
