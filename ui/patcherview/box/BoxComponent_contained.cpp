// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box component holds inside the box for its object: one contained native component and
   one progress bar. The contained component is the box component's to delete until released;
   while the view is unlocked it takes no clicks, and its own click settings come back when the
   view locks. Drawn through the canvas zoom it keeps the box's size in box units; without the
   zoom, and like the progress bar, it fills the box's pixels inside the frame margin. Main
   thread. */
#include "ui/patcherview/box/BoxComponentServices.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/box/contrasting_colour.h"
#include "ui/patcherview/box/MyComponentMovementWatcher.h"
#include "zol_attr.h"

namespace {

BoxComponentServices &held_parts(std::unique_ptr<BoxComponentServices> &s)
{
    if (!s) s = std::make_unique<BoxComponentServices>();
    return *s;
}

// The bar shows the box's fill colour turned to its contrast, half transparent.
juce::Colour bar_colour(t_object *box)
{
    double c[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym("bgcolor"), 4, c);
    const juce::Colour fill = juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]),
                                                          float(c[3]));
    return contrastingColour(fill, 1.0f).withAlpha(juce::uint8(127));
}

}  // namespace

void BoxComponent::setContainedComponent(juce::Component *c, bool withTransform)
{
    BoxComponentServices &s = held_parts(services);
    if (s.contained && s.contained != c) releaseContainedComponent();
    s.contained = c;
    s.containedTransformed = withTransform;
    if (!c) return;
    c->getInterceptsMouseClicks(containedInterceptsClicks, containedAllowsChildClicks);
    addAndMakeVisible(c);
    applyContainedClicks();
    resized();
    if (movementWatcher) movementWatcher->componentMovedOrResized(true, true);
}

juce::Component *BoxComponent::getContainedComponent() const
{
    return services ? services->contained.getComponent() : nullptr;
}

void BoxComponent::releaseContainedComponent()
{
    juce::Component *c = getContainedComponent();
    if (!c) return;
    services->contained = nullptr;
    c->setTransform({});
    c->setInterceptsMouseClicks(containedInterceptsClicks, containedAllowsChildClicks);
    removeChildComponent(c);
}

// Clicks belong to the patching while the view is unlocked.
void BoxComponent::applyContainedClicks()
{
    juce::Component *c = getContainedComponent();
    if (!c) return;
    if (isViewLocked())
        c->setInterceptsMouseClicks(containedInterceptsClicks, containedAllowsChildClicks);
    else
        c->setInterceptsMouseClicks(false, false);
}

bool BoxComponent::startProgress(double *value)
{
    BoxComponentServices &s = held_parts(services);
    if (s.progress || !value) return false;
    s.progress = std::make_unique<juce::ProgressBar>(*value);
    s.progress->setPercentageDisplay(false);
    s.progress->setColour(juce::ProgressBar::backgroundColourId, juce::Colours::transparentBlack);
    s.progress->setColour(juce::ProgressBar::foregroundColourId, bar_colour(box));
    addAndMakeVisible(s.progress.get());
    moved();
    return true;
}

void BoxComponent::stopProgress()
{
    if (services) services->progress.reset();
}

juce::Component *BoxComponent::getProgressBar() const
{
    return services ? services->progress.get() : nullptr;
}

void BoxComponent::moved()
{
    if (canvas) canvas->boxGeometryChanged();
    if (!services) return;
    const double zoom = canvas && canvas->transform() ? canvas->transform()->getZoom() : 1.0;
    const int m = marginPixels();
    const juce::Rectangle<int> inside = getLocalBounds().reduced(m);
    if (juce::Component *c = getContainedComponent()) {
        if (services->containedTransformed && zoom > 0.0) {
            const juce::Rectangle<double> r = getCanvasBounds().reduced(getMarginSize());
            c->setTransform(juce::AffineTransform::scale(float(zoom)));
            c->setBounds(7, 7, juce::roundToInt(r.getWidth()), juce::roundToInt(r.getHeight()));
        } else {
            c->setTransform({});
            c->setBounds(inside);
        }
    }
    if (services->progress) services->progress->setBounds(inside);
}
