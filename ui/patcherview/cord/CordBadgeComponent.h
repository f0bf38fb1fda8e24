// SPDX-License-Identifier: GPL-3.0-or-later
/* The round badge a cord shows while it carries a watchpoint or is disabled, and the square
   badge with its channel count. Both sit in the canvas's badge layer at the middle of the
   cord's longest segment, follow the cord's change broadcasts and take no clicks. What they
   draw comes from the cord, its watchpoint and the trace mode at paint time. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class CordComponent;

class ZOL_INTERNAL CordBadgeComponent : public ZoomableComponent,
                                        public juce::ChangeListener {
public:
    static constexpr float diameter = 16.0f;  // canvas units
    // The four state colours a badge disk takes from the theme.
    enum { monitorColour, disabledColour, breakColour, postColour };

    explicit CordBadgeComponent(CordComponent *cord);
    ~CordBadgeComponent() override;

    // (M.x - 8, M.y - 8, 18, 18) around the midpoint M of the cord's longest segment.
    juce::Rectangle<double> canvasTarget() const;
    void moveToTarget();
    // The badge centre's distance along the cord's path, as of the last move.
    float getDistance() const { return distance; }
    CordComponent *getCord() const { return cord; }
    void recordMessage() { repaint(); }
    void changeListenerCallback(juce::ChangeBroadcaster *) override { moveToTarget(); }

    // What a paint would draw now; shown false when nothing is drawn.
    struct Look {
        bool shown = false;
        juce::String text;
        juce::Colour disk, centre;  // centre is transparent unless the disk has a second colour
        juce::Colour textColour;
        float fontHeight = 14.0f;
    };
    virtual Look look() const;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;

protected:
    bool hiddenInLockedView() const;
    const juce::Font &fontOf(float height);
    CordComponent *cord;
    // The drop shadow (black at 0x99, radius 2) under the badge's shape, drawn once per size.
    void paintShadow(juce::Graphics &g, const juce::Path &shape);
    juce::Image shadow;
    float distance = 0.0f;
    juce::Font font;
    float fontHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CordBadgeComponent)
};

class ZOL_INTERNAL CordInfoBadgeComponent : public CordBadgeComponent {
public:
    using CordBadgeComponent::CordBadgeComponent;
    Look look() const override;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
};

// The cord's path through its points ("allpoints") in canvas units, and lengths along it.
ZOL_INTERNAL juce::Path cordbadge_path(const CordComponent *cord);
ZOL_INTERNAL float cordbadge_length(const juce::Path &path);
ZOL_INTERNAL juce::Point<float> cordbadge_pointat(const juce::Path &path, float distance);
// Whether the trace mode of the debugger is on; badges draw at full alpha only then.
ZOL_INTERNAL bool cordbadge_tracemode();

class PatcherComponent;
// A cord's notice to the views ("addwiretap", "removewiretap", "pulsate",
// "watchpoint_gotmessage") reaches its component in one canvas.
ZOL_INTERNAL void cordbadge_cordnotify(PatcherComponent *canvas, t_object *cord, t_symbol *kind);
