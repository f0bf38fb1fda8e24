// SPDX-License-Identifier: GPL-3.0-or-later
/* Images of the canvas content. A snapshot of only the selection marks everything else
   "hidden" while the image is taken and puts back the "hidden" of each box and cord it marked;
   the selection is cleared meanwhile so that no selection marks show, and comes back. The cord
   layer's cache is dropped around the image so that the cords are drawn into it. Main thread. */
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "zol_attr.h"

namespace {

constexpr float snapshot_scale = 1.0f;

}  // namespace

juce::Image PatcherComponent::snapshot(juce::Rectangle<double> area, bool onlySelection,
                                       bool noAnimation)
{
    // What was marked hidden here, with its "hidden" before, to be put back.
    std::vector<std::pair<t_object *, t_atom_long>> marked;
    static t_symbol *const hidden = gensym("hidden");
    auto hide = [&marked](t_object *o) {
        marked.emplace_back(o, object_attr_getlong(o, hidden));
        object_attr_setlong(o, hidden, 1);
    };
    if (onlySelection) {
        for (BoxComponent *c : boxComponents)
            if (!c->isSelected()) hide(c->getObject());
        for (CordComponent *c : cordComponents) {
            BoxComponent *from = findBoxComponent(
                static_cast<t_object *>(object_attr_getobj(c->getObject(), gensym("box1"))));
            BoxComponent *to = findBoxComponent(
                static_cast<t_object *>(object_attr_getobj(c->getObject(), gensym("box2"))));
            if (!from || !to || !from->isSelected() || !to->isSelected()) hide(c->getObject());
        }
    }
    const bool mapping = mappingEnabled();
    std::vector<t_atom> boxes, cords;
    if (!mapping) {
        boxes = selectedBoxes.objectAtoms();
        cords = selectedCords.objectAtoms();
        selectedBoxes.deselectAll();
        selectedCords.deselectAll();
    }
    juce::Rectangle<int> pixels = content->getLocalBounds();
    if (area.getWidth() > 0 && area.getHeight() > 0) {
        const juce::Point<int> topLeft = contentPixel(area.getTopLeft());
        const juce::Point<int> bottomRight = contentPixel(area.getBottomRight());
        pixels = juce::Rectangle<int>(topLeft, bottomRight);
    }
    const int keptFade = fadeTime;
    if (noAnimation) fadeTime = 0;
    cordLayer()->setLayerCaching(false);
    juce::Image image = content->createComponentSnapshot(pixels, true, snapshot_scale);
    cordLayer()->setLayerCaching(true);
    fadeTime = keptFade;
    if (!mapping) {
        setBoxSelection(long(boxes.size()), boxes.data());
        setCordSelection(long(cords.size()), cords.data());
    }
    for (const auto &[o, was] : marked)
        if (liveobject_check(o)) object_attr_setlong(o, hidden, was);
    return image;
}
