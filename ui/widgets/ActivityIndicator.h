// SPDX-License-Identifier: GPL-3.0-or-later
/* The activity dot of a bubble: lit by bubble_restartfade, dark again at the next tick of its
   175 ms timer, so it flashes when something new arrives. The bubble owns it and paints it
   (plain style) or lets it paint itself (outlined style). Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ActivityIndicator : public juce::Timer {
public:
    static constexpr int period = 175;  /* ms the dot stays lit */

    ActivityIndicator(juce::Component *owner, juce::uint32 fill, juce::uint32 outline,
                      uint8_t style);
    ~ActivityIndicator() override;

    /* The outlined style: the dot filled, then its edge, for a bubble h pixels high. */
    void paint(juce::Graphics &g, int width, int height) const;
    /* Where the dot sits in a bubble body of height h starting at x. */
    static juce::Rectangle<float> dotArea(float x, float y, float h);

    void timerCallback() override;

    juce::Component *const owner;  /* the bubble; not owned */
    const juce::uint32 fill, outline;  /* ARGB */
    int lit = 0;
    const uint8_t style;  /* 0 plain, else outlined */

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ActivityIndicator)
};

/* Lights the dot and repaints its bubble; the dot goes dark one period later, counted again
   from now when it was already lit. */
ZOL_INTERNAL void bubble_restartfade(ActivityIndicator *indicator);
