// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble: a component whose outline is a rounded body, optionally with an arrow towards a
   target point and a small circle around that point. layoutBubble builds the outlines for a
   body rectangle and a target point given in the parent's coordinates, then sizes and places
   the component so that they fit with the margin, and moves them into its own coordinates.
   A bubble may also be attached to a target component: it is placed next to it and placed again
   when the target moves, and let go of when the target goes, when it also hides and leaves its
   parent. Showing, fading and texts belong
   to the bubbles made on it. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL MyBubbleComponent : public juce::Component {
public:
    MyBubbleComponent();
    ~MyBubbleComponent() override;

    void paint(juce::Graphics &g) override;

    /* Attaches the bubble to target (not owned) and places it next to it: true then; false for
       the target it already has or none, which leaves it where it is. */
    bool setTarget(juce::Component *target);
    juce::Component *getTargetComponent() const { return targetComponent.getComponent(); }

    juce::Rectangle<int> bodyBounds;  /* the body; in the component's coordinates after layout */
    juce::Path outline;               /* body and arrow */
    juce::Path targetCircle;          /* around the target point */
    bool hasTargetCircle = false;
    float targetCircleRadius = 0.0f;  /* pixels; 0 draws no circle */
    float margin = 0.0f;              /* pixels around the outlines; negative shrinks */
    float cornerSize = 6.0f;          /* of the body's corners */
    int32_t extraHeight = 0;          /* added to the body's height under an arrow */
    bool hasArrow = false;
    float arrowTipDistance = 10.0f;   /* pixels between the arrow's tip and the target */

protected:
    /* Places the bubble for the target's area, in the parent's coordinates (the screen's on
       the desktop); the bubble made on this one knows its body. */
    virtual void placeNextTo(juce::Rectangle<int> targetArea) { (void)targetArea; }
    /* The attached target's area in the bubble's parent's (or the screen's) coordinates. */
    juce::Rectangle<int> targetArea() const;

private:
    // Hears the target's moves and its end; a member, so bubbles made on this one may be
    // component listeners of their own.
    struct TargetWatch : juce::ComponentListener {
        explicit TargetWatch(MyBubbleComponent &bubble) : bubble(bubble) {}
        void componentMovedOrResized(juce::Component &, bool, bool) override;
        void componentBeingDeleted(juce::Component &component) override;
        MyBubbleComponent &bubble;
    };

    juce::Component::SafePointer<juce::Component> targetComponent;
    TargetWatch watch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyBubbleComponent)
};

/* Lays the bubble out for the body and the target point (targetX, targetY), both in the
   parent's coordinates: outlines, bounds and body, then one whole repaint. */
ZOL_INTERNAL void layoutBubble(MyBubbleComponent *bubble, int32_t targetX, int32_t targetY,
                               juce::Rectangle<int> body);
