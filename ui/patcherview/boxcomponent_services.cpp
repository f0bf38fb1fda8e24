// SPDX-License-Identifier: GPL-3.0-or-later
/* Box component services the view hands its boxes' objects: named drawing layers. Main
   thread. */
#include "ui/patcherview/boxcomponent_services.h"

#include <algorithm>

#include "ui/patcherview/canvas.h"
#include "ui/patcherview/canvas_items.h"

namespace {

BoxComponentServices &services_of(std::unique_ptr<BoxComponentServices> &s)
{
    // Made on first need, so a box that was only asked about layers, with make false, still has a
    // null pointer here.
    if (!s) s = std::make_unique<BoxComponentServices>();
    return *s;
}

}  // namespace

// Names are compared as symbol pointers, which works because gensym gives one symbol per text.
BoxLayer *BoxComponent::getLayer(t_symbol *name, bool make)
{
    if (!name) return nullptr;
    if (services)
        for (auto &layer : services->layers)
            if (layer->name == name) return layer.get();
    if (!make) return nullptr;
    auto layer = std::make_unique<BoxLayer>();
    layer->name = name;
    // Taken before the move empties the unique_ptr. The layer lives on the heap, so the address
    // holds while the vector grows, until removeLayer erases that layer.
    BoxLayer *made = layer.get();
    services_of(services).layers.push_back(std::move(layer));
    return made;
}

bool BoxComponent::invalidateLayer(t_symbol *name)
{
    BoxLayer *layer = getLayer(name, false);
    if (!layer) return false;
    // The picture itself stays; only the flag drops. The count rises even when the layer was
    // already invalid.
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
    // Outside the test on purpose of order: a canvas adding or removing a cord calls this to have
    // the end boxes drawn again, whether or not they hold layers.
    repaint();
}

bool BoxComponent::removeLayer(t_symbol *name)
{
    if (!services) return false;
    auto &layers = services->layers;
    auto it = std::find_if(layers.begin(), layers.end(),
                           [name](const std::unique_ptr<BoxLayer> &l) { return l->name == name; });
    if (it == layers.end()) return false;
    // Destroys the layer with its picture, so a pointer got earlier from getLayer must not be used
    // after this. No repaint is asked for here.
    layers.erase(it);
    return true;
}
