// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/dragover_badge.h"

#include "ui/patcherview/canvas_items.h"
#include "ui/patcherview/viewtransform.h"

// Marks a box with a shadowed ring in its top right corner, on behalf of a target object. The ring
// appears only if the target names a drawing through "drawdragoverfeedback" and that drawing
// loads. Mouse clicks pass through to what lies below.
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
    // The side follows the zoom, or 1 without a transform: a size of 20 at zoom 1.5 would give 30
    // pixels.
    const int side = juce::roundToInt(size * (viewTransform() ? viewTransform()->getZoom() : 1.0));
    setBounds(r.getRight() - side, r.getY(), side, side);
}

void DragoverFeedbackBadgeComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    if (!target) return;
    // The target is asked at the first paint only. If it has no answer or the drawing fails to
    // load, later paints draw nothing and do not ask again.
    if (!asked) {
        asked = true;
        if (zgetfn(target, gensym("drawdragoverfeedback")))
            if (auto *name = static_cast<t_symbol *>(
                    object_method(target, gensym("drawdragoverfeedback"))))
                if (name->s_name[0]) jsvg_load_cached(name, &drawing);
    }
    if (!drawing) return;
    const float zoom = float(viewTransform() ? viewTransform()->getZoom() : 1.0);
    // The circle is given in unzoomed units, so it is scaled here to fill the bounds from place.
    g.addTransform(juce::AffineTransform::scale(zoom));
    g.setColour(juce::Colours::white);
    juce::Path circle;
    circle.addEllipse(0.0f, 0.0f, float(size), float(size));
    g.strokePath(circle, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
