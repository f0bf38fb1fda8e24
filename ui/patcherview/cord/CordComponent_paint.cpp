// SPDX-License-Identifier: GPL-3.0-or-later
/* A cord paints itself: the component lends it a drawing context over its graphics, in
   patcher units through the view's matrix, for the length of one "paint" message. */
#include <cmath>

#include "graphics/context/jgraphics_toolkit.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_patcherview.h"

namespace {

// The outline of the cord's line through its points, one unit wide, for the hover shadow.
juce::Path cord_path(const std::vector<juce::Point<double>> &points)
{
    juce::Path p, outline;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto pt = points[i].toFloat();
        if (i == 0)
            p.startNewSubPath(pt);
        else
            p.lineTo(pt);
    }
    juce::PathStrokeType(1.0f).createStrokedPath(outline, p);
    return outline;
}

}  // namespace

void CordComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    juce::Component *host = viewTransform()->host();
    const juce::Point<int> origin = viewTransform()->mapFromPatcher({0.0, 0.0});
    juce::Point<int> here = getPosition();
    if (host && getParentComponent() && getParentComponent() != host)
        here = host->getLocalPoint(getParentComponent(), here);
    g.setOrigin(origin - here);

    if (highlighted) {
        juce::Path p = cord_path(allPoints());
        p.applyTransform(m);
        const int radius = juce::roundToInt(std::fabs(m.mat00) + std::fabs(m.mat11));
        juce::DropShadow(juce::Colours::black, radius, {0, 0}).drawForPath(g, p);
    }

    const juce::Rectangle<double> bounds = canvasBounds();
    t_jgraphics *context = jgraphics_create_for_graphics(g, &m, bounds.getWidth(), bounds.getHeight());
    if (!context) return;
    t_object *view = canvas->getView();
    if (view) patcherview_set_jgraphics(view, context);
    const long selected = isSelected() && !canvas->boxesAreMoving() ? 1 : 0;
    if (cord && liveobject_check(cord))
        object_method(cord, gensym("paint"), view, reinterpret_cast<void *>(selected),
                      reinterpret_cast<void *>(static_cast<long>(highlighted)));
    if (view) patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(context);
}
