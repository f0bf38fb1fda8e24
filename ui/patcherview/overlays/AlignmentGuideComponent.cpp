// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/AlignmentGuideComponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "zol_jgraphics.h"

// Gives guides their colour, size and place on the canvas. A guide keeps its end points in patcher
// coordinates, and place turns them into bounds that are filled whole, so the line is really a
// thin rectangle. alignmentGuideReplace keeps at most one guide per slot.
juce::Colour alignmentGuideColour()
{
    return jcolor_themecolour("alignmentguide", juce::Colour(0u));
}

AlignmentGuideComponent::AlignmentGuideComponent(PatcherViewTransform *transform, double ax1,
                                                 double ay1, double ax2, double ay2)
    : ZoomableComponent(transform), x1(ax1), y1(ay1), x2(ax2), y2(ay2)
{
    setInterceptsMouseClicks(false, false);
    place();
}

juce::Rectangle<double> AlignmentGuideComponent::canvasBounds() const
{
    double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // From 50, 10 to 50, 90 the width is 0 and becomes 1, with height 80. Written as a negated
    // test, this also catches NaN.
    if (!(w > 0.0)) w = 1.0;
    if (!(h > 0.0)) h = 1.0;
    return {std::min(x1, x2), std::min(y1, y2), w, h};
}

void AlignmentGuideComponent::place()
{
    const auto r = canvasBounds();
    PatcherViewTransform *t = viewTransform();
    // Without a transform, patcher units are taken as pixels.
    if (!t) {
        setBounds(r.toNearestInt());
        return;
    }
    const auto topLeft = t->mapFromPatcher(r.getTopLeft());
    const double zoom = t->getZoom();
    // At zoom 0.25 a width of 1 would round to 0, so at least one pixel is kept.
    setBounds(topLeft.x, topLeft.y, std::max(1, juce::roundToInt(r.getWidth() * zoom)),
              std::max(1, juce::roundToInt(r.getHeight() * zoom)));
}

void AlignmentGuideComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    g.fillAll(alignmentGuideColour());
}

void alignmentGuideReplace(std::unique_ptr<juce::Component> &slot, PatcherComponent *canvas,
                           double x1, double y1, double x2, double y2)
{
    // Comes before the canvas test, so a null canvas just clears the slot.
    slot.reset();
    if (!canvas) return;
    auto guide = std::make_unique<AlignmentGuideComponent>(canvas->transform(), x1, y1, x2, y2);
    canvas->decorationLayer()->addAndMakeVisible(guide.get());
    // The slot owns the guide. The layer only refers to it, and JUCE takes a deleted component out
    // of its parent.
    slot = std::move(guide);
}
