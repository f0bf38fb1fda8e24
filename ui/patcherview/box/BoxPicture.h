// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture a box keeps of itself, painted again only where it was asked to repaint, as the
   toolkit's own buffered image does. Beside it, the part of the picture anything was drawn
   in: a box's component reaches past the box by its margin, where mostly nothing is drawn,
   and copying clear pixels changes nothing on the canvas, so only that part is copied. A
   canvas shows a thousand boxes in one repaint. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL BoxPicture : public juce::CachedComponentImage {
public:
    explicit BoxPicture(juce::Component &owner);

    void paint(juce::Graphics &g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int> &area) override;
    void releaseResources() override;

    // The part of the picture (its own pixels) anything was drawn in; empty when nothing was.
    juce::Rectangle<int> drawnArea() const { return drawn; }

private:
    void findDrawnArea();

    juce::Component &owner;
    juce::Image image;
    juce::Image shown;                   // the drawn part of image, shared with it
    juce::RectangleList<int> valid;      // owner's coordinates
    juce::Rectangle<int> drawn;          // image pixels
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoxPicture)
};
