// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/DragoverFeedbackBadgeComponent.h"

#include "graphics/context/jgraphics_toolkit.h"

#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"

// Shows a round badge in the top right corner of a box, filled with a drawing that the target
// object names through its drawdragoverfeedback method. The constructor places the badge from the
// box's bounds and lets clicks through; the target is asked at the first paint, and the drawing is
// kept for later ones. Without a target or a drawing nothing is painted.
DragoverFeedbackBadgeComponent::DragoverFeedbackBadgeComponent(BoxComponent *b, t_object *t)
    : ZoomableComponent(b->viewTransform()), box(b), target(t)
{
    setInterceptsMouseClicks(false, false);
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(juce::uint8(0x99)), 1, {}));
    setComponentEffect(&shadow);
    place();
}

void DragoverFeedbackBadgeComponent::place()
{
    const juce::Rectangle<int> r = box->getBounds();
    const int side = juce::roundToInt(size * (viewTransform() ? viewTransform()->getZoom() : 1.0));
    // The right and top edges line up with the box's, so the badge lies inside that corner.
    setBounds(r.getRight() - side, r.getY(), side, side);
}

void DragoverFeedbackBadgeComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    if (!target) return;
    if (!asked) {
        // Set before the call, so a target without the method, or without a usable name, is not
        // asked again at each repaint.
        asked = true;
        if (zgetfn(target, gensym("drawdragoverfeedback")))
            if (auto *name = static_cast<t_symbol *>(
                    object_method(target, gensym("drawdragoverfeedback"))))
                if (name->s_name[0]) jsvg_load_cached(name, &drawing);
    }
    if (!drawing) return;
    const float zoom = float(viewTransform() ? viewTransform()->getZoom() : 1.0);
    const auto scale = juce::AffineTransform::scale(zoom);
    {
        juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(scale);
        g.setColour(juce::Colours::white);
        juce::Path circle;
        circle.addEllipse(0.0f, 0.0f, float(size), float(size));
        g.strokePath(circle, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
    }
    // The drawing is stretched into the circle, half a unit in from its edge.
    double w = 0, h = 0;
    jsvg_get_size(drawing, &w, &h);
    // Both lengths are divisors below, so a drawing without a size is not rendered.
    if (w <= 0 || h <= 0) return;
    // The scale added to g ended with the saved state above, so the context is given the zoom
    // itself.
    t_jgraphics *context = jgraphics_create_for_graphics(g, &scale, size, size);
    if (!context) return;
    jgraphics_translate(context, 0.5, 0.5);
    // Each axis has its own factor, so a 20 by 10 drawing is stretched to a square.
    jgraphics_scale(context, (size - 1.0) / w, (size - 1.0) / h);
    jsvg_render(drawing, context);
    jgraphics_destroy(context);
}
