// SPDX-License-Identifier: GPL-3.0-or-later
/* The zoomable component's placement and painting, and the zoom change that moves them all.
   Placement maps the two corners of the canvas bounds, not the origin and a scaled size, so
   that neighbours meet on the same pixel whatever the zoom. */
#include "ui/patcherview/canvas/ZoomableComponent.h"

#include <cmath>

#include "graphics/desktop/drawable_range.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"

ZoomableComponent::ZoomableComponent(PatcherViewTransform *t) : transform(t)
{
    static const juce::Identifier mark("ZoomableComponent");  // pooled once, not per component
    getProperties().set(mark, true);
}

juce::Rectangle<int> ZoomableComponent::getTargetBounds() const
{
    const juce::Rectangle<double> r = getCanvasBounds();
    if (!transform || r.isEmpty()) return getBounds();
    juce::Point<int> from = transform->mapFromPatcher(r.getTopLeft());
    juce::Point<int> to = transform->mapFromPatcher(r.getBottomRight());
    const juce::Component *parent = getParentComponent();
    const juce::Component *reference = transform->host();
    if (parent && reference && parent != reference) {
        from = parent->getLocalPoint(reference, from);
        to = parent->getLocalPoint(reference, to);
    }
    return {from, to};
}

void ZoomableComponent::moveToTarget()
{
    const juce::Rectangle<int> target = getTargetBounds();
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    const int duration = transform ? transform->animationTime : 0;
    if (duration > 0 && isShowing()) {
        animator.animateComponent(this, target, 1.0f, duration, false, 1.0, 1.0);
        return;
    }
    if (animator.isAnimating(this)) animator.cancelAnimation(this, true);
    setBounds(target);
}

// A component whose parent leaves its painting unclipped (so that the thousands beside it are
// not walked for each one painted) keeps to its own bounds here.
void ZoomableComponent::paint(juce::Graphics &g)
{
    painted = 1;
    juce::Graphics::ScopedSaveState kept(g);
    if (isPaintingUnclipped() && !g.reduceClipRegion(getLocalBounds())) return;
    paintZoomed(g, transform ? transform->forward() : juce::AffineTransform());
}

void ZoomableComponent::paintOverChildren(juce::Graphics &g)
{
    juce::Graphics::ScopedSaveState kept(g);
    if (isPaintingUnclipped() && !g.reduceClipRegion(getLocalBounds())) return;
    paintDecorations(g, transform ? transform->forward() : juce::AffineTransform());
}

namespace {

// A move may make or remove overlays beside the component: the child count is read afresh.
void move_tree(juce::Component &c)
{
    if (auto *zoomable = dynamic_cast<ZoomableComponent *>(&c)) zoomable->moveToTarget();
    for (int i = c.getNumChildComponents(); --i >= 0;) {
        if (i >= c.getNumChildComponents()) continue;
        if (juce::Component *child = c.getChildComponent(i)) move_tree(*child);
    }
}

}  // namespace

bool zoomstate_setzoom(PatcherViewTransform &state, double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0.0) return false;
    state.setZoom(drawable_range::zoom(zoom));
    if (juce::Component *root = state.root()) move_tree(*root);
    return true;
}
