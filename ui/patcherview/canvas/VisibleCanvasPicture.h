// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture the canvas's content keeps of the part of it that shows in the window. A scroll
   moves the content under the viewport: the picture keeps what it holds in the content's own
   coordinates, moves the pixels that still show and paints only the strip that comes into
   view; a repaint asked anywhere below the content marks its part of the picture stale. Kept
   only while the content shows on screen with an opaque background (a window's canvas): off
   screen a moved child asks no repaint, and a see-through content would keep what lies behind
   it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class PatcherContentComponent;

class ZOL_INTERNAL VisibleCanvasPicture : public juce::CachedComponentImage {
public:
    explicit VisibleCanvasPicture(PatcherContentComponent &owner);

    void paint(juce::Graphics &g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int> &area) override;
    void releaseResources() override;

    // Pixels (at the picture's scale) painted into the picture since it was made: what the
    // paints behind it cost, against what they only copied.
    double paintedPixels() const { return painted; }
    // The owner's area the picture holds; empty when it holds none.
    juce::Rectangle<int> heldArea() const { return frame; }
    // Whether a picture is kept, seen from a component painted into it: true when one of its
    // parents keeps one.
    static bool keptAbove(const juce::Component &c);
    // The part of c that its parents leave showing, in c's coordinates.
    static juce::Rectangle<int> visibleAreaOf(const juce::Component &c);

private:
    static constexpr int maxValidRects = 32;
    juce::Rectangle<int> visibleArea() const;
    // Moves the picture to show area, keeping the pixels of what it held there.
    void moveTo(juce::Rectangle<int> area, float newScale);
    void drop();

    PatcherContentComponent &owner;
    juce::Image image;
    juce::Rectangle<int> frame;       // owner's coordinates
    juce::RectangleList<int> valid;   // owner's coordinates, within frame
    float scale = 1.0f;
    double painted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VisibleCanvasPicture)
};
