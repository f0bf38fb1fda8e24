// SPDX-License-Identifier: GPL-3.0-or-later
/* The dot that runs along a cord while its "pulsate" flag is on: from the cord's start to its
   badge (or half way), a hold, and again; when the flag goes off it finishes from the badge to
   the cord's end and the cord deletes it. Distances are in canvas units along a copy of the
   cord's path, re-copied whenever the cord changes. Main thread; a toolkit timer drives it. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class CordComponent;
class CordBadgeComponent;

class ZOL_INTERNAL CordMessageAnimation : public ZoomableComponent,
                                          public juce::ChangeListener,
                                          private juce::Timer {
public:
    static constexpr int holdTime = 500, frameInterval = 20, travelTime = 250;  // ms
    static constexpr float dotSize = 14.0f;
    static constexpr juce::uint32 dotARGB = 0xC53BB699;

    CordMessageAnimation(CordComponent *cord, CordBadgeComponent *badge);
    ~CordMessageAnimation() override;
    void startLooping();
    void finish();
    // One timer step. A finished run that is not looping has the cord delete this object.
    void tick();
    void changeListenerCallback(juce::ChangeBroadcaster *) override;
    void moveToTarget();
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;

    float getStart() const { return start; }
    float getEnd() const { return end; }
    float getCurrent() const { return current; }
    bool isLooping() const { return looping; }
    bool isHolding() const { return holding; }
    int getInterval() const { return getTimerInterval(); }

private:
    void timerCallback() override { tick(); }
    void refreshPath();
    // The badge's distance along the cord, or half the path without a badge.
    float badgeDistance() const;
    CordComponent *cord;
    juce::Component::SafePointer<juce::Component> badge;
    juce::Path path;
    float start = 0.0f, end = 0.0f;
    juce::uint32 startTime = 0;
    bool looping = false;
    bool holding = false;
    float current = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CordMessageAnimation)
};
