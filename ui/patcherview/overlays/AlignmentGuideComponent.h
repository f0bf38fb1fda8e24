// SPDX-License-Identifier: GPL-3.0-or-later
/* A line that shows where a dragged box or a dropped item lines up: placed by two end points
   in patcher coordinates on a canvas layer, filled with the theme colour "alignmentguide".
   Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class PatcherComponent;

class ZOL_INTERNAL AlignmentGuideComponent : public ZoomableComponent {
public:
    AlignmentGuideComponent(PatcherViewTransform *transform, double x1, double y1, double x2,
                            double y2);
    // min corner and |extent| of the end points; an extent not above 0 becomes 1.
    juce::Rectangle<double> canvasBounds() const;
    // Bounds in the layer host from the canvas bounds and the zoom.
    void place();
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    double x1, y1, x2, y2;
};

// The fill of a guide: the theme colour, transparent black when the theme has none.
ZOL_INTERNAL juce::Colour alignmentGuideColour();

// Replaces the guide in slot with a new one on the canvas's decoration layer, shown at once.
ZOL_INTERNAL void alignmentGuideReplace(std::unique_ptr<juce::Component> &slot,
                                        PatcherComponent *canvas, double x1, double y1,
                                        double x2, double y2);
