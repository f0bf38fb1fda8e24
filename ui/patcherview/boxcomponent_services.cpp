// SPDX-License-Identifier: GPL-3.0-or-later
/* Box component services the view hands its boxes' objects: a contained native component and
   a progress bar, both inside the frame margin. A contained component drawn with the view
   takes the canvas zoom as its toolkit transform and the box's unzoomed size; one drawn
   without it, and the progress bar, fill the box's pixels. Main thread. */
#include "ui/patcherview/boxcomponent_services.h"

#include <algorithm>

#include "ui/patcherview/canvas.h"
#include "ui/patcherview/canvas_items.h"

namespace {

BoxComponentServices &services_of(std::unique_ptr<BoxComponentServices> &s)
{
    if (!s) s = std::make_unique<BoxComponentServices>();
    return *s;
}

}  // namespace

void BoxComponent::setContainedComponent(juce::Component *c, bool withTransform)
{
    BoxComponentServices &s = services_of(services);
    if (s.contained && s.contained != c) removeChildComponent(s.contained.getComponent());
    s.contained = c;
    s.containedTransformed = withTransform;
    if (!c) return;
    addAndMakeVisible(c);
    placeContainedComponent();
}

juce::Component *BoxComponent::getContainedComponent() const
{
    return services ? services->contained.getComponent() : nullptr;
}

void BoxComponent::forgetContainedComponent()
{
    if (!services || !services->contained) return;
    juce::Component *c = services->contained.getComponent();
    c->setTransform({});
    removeChildComponent(c);
    services->contained = nullptr;
}

void BoxComponent::placeContainedComponent()
{
    juce::Component *c = getContainedComponent();
    if (!c) return;
    const double zoom = canvas && canvas->transform() ? canvas->transform()->getZoom() : 1.0;
    if (services->containedTransformed && zoom > 0.0) {
        const juce::Rectangle<double> r = getCanvasBounds();
        c->setTransform(juce::AffineTransform::scale(float(zoom)));
        c->setBounds(7, 7, juce::roundToInt(r.getWidth() - 14), juce::roundToInt(r.getHeight() - 14));
    } else {
        c->setTransform({});
        c->setBounds(getLocalBounds().reduced(marginPixels()));
    }
}

bool BoxComponent::startProgress(double *value)
{
    BoxComponentServices &s = services_of(services);
    if (s.progress || !value) return false;
    s.progress = std::make_unique<juce::ProgressBar>(*value);
    s.progress->setBounds(getLocalBounds().reduced(marginPixels()));
    addAndMakeVisible(s.progress.get());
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
