// SPDX-License-Identifier: GPL-3.0-or-later
/* Stacking changes of a canvas layer's children made many at once. While a batch is open
   (nested batches count as one), a component brought to the front or added at the back of a
   PatcherLayerComponent is only recorded, and the end of the outermost batch rewrites each
   layer's order in one pass to what the changes one by one would have left; a child given up
   is deleted there too, from the end of its layer once the pass put it there. A band selecting
   thousands of cords otherwise walks a layer of thousands of children per cord and per handle.
   Repaints asked through it during a batch are gathered too. With no batch open each change
   is made at once. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"

namespace layer_order {

class ZOL_INTERNAL Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
};

// What component.toFront(false) does.
ZOL_INTERNAL void bringToFront(juce::Component &component);
// What layer.addChildComponent(child, 0) does: a child of another parent, or of none, becomes
// the layer's backmost child.
ZOL_INTERNAL void addAtBack(juce::Component &layer, juce::Component &child);
// What component.repaint() and component.repaint(area) do. While a batch is open, what each
// asks of the component above it is gathered, and the end of the batch asks it once: area by
// area when few, else their union.
ZOL_INTERNAL void repaint(juce::Component &component);
ZOL_INTERNAL void repaint(juce::Component &component, juce::Rectangle<int> area);
// Deletes child (taken out of its parent first), at the end of the batch when one is open.
ZOL_INTERNAL void deleteChild(std::unique_ptr<juce::Component> child);

}  // namespace layer_order
