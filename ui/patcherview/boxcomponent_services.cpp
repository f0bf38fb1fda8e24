// SPDX-License-Identifier: GPL-3.0-or-later
/* Box component services the view hands its boxes' objects: a contained native component,
   a progress bar and named drawing layers. A contained component drawn with the view takes
   the canvas zoom as its toolkit transform and the box's unzoomed size; one drawn without it
   fills the box's pixels. Main thread. */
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
        c->setTransform(juce::AffineTransform::scale(float(zoom)));
        c->setBounds(0, 0, juce::roundToInt(getWidth() / zoom), juce::roundToInt(getHeight() / zoom));
    } else {
        c->setTransform({});
        c->setBounds(getLocalBounds());
    }
}

bool BoxComponent::startProgress(double *value)
{
    BoxComponentServices &s = services_of(services);
    if (s.progress || !value) return false;
    s.progress = std::make_unique<juce::ProgressBar>(*value);
    s.progress->setBounds(getLocalBounds());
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

BoxLayer *BoxComponent::getLayer(t_symbol *name, bool make)
{
    if (!name) return nullptr;
    if (services)
        for (auto &layer : services->layers)
            if (layer->name == name) return layer.get();
    if (!make) return nullptr;
    auto layer = std::make_unique<BoxLayer>();
    layer->name = name;
    BoxLayer *made = layer.get();
    services_of(services).layers.push_back(std::move(layer));
    return made;
}

bool BoxComponent::invalidateLayer(t_symbol *name)
{
    BoxLayer *layer = getLayer(name, false);
    if (!layer) return false;
    layer->valid = false;
    ++layer->invalidations;
    repaint();
    return true;
}

void BoxComponent::invalidateLayers()
{
    if (services)
        for (auto &layer : services->layers) {
            layer->valid = false;
            ++layer->invalidations;
        }
    repaint();
}

bool BoxComponent::removeLayer(t_symbol *name)
{
    if (!services) return false;
    auto &layers = services->layers;
    auto it = std::find_if(layers.begin(), layers.end(),
                           [name](const std::unique_ptr<BoxLayer> &l) { return l->name == name; });
    if (it == layers.end()) return false;
    layers.erase(it);
    return true;
}
