// SPDX-License-Identifier: GPL-3.0-or-later
/* The box component of a box that holds a whole view (a patcher shown inside the box): the
   held view's canvas is its child and paints itself; the holder draws only its frame. In a
   locked view it takes a Ctrl and Shift press for drag-scrolling when the box allows it, and
   with "clickthrough" lets a press on an empty part of the held patcher through to what lies
   behind. A double click inside the held view is the box's as well. Main thread. */
#pragma once

#include "ui/patcherview/box/BoxComponent.h"

class ZOL_INTERNAL ViewHolderBoxComponent : public BoxComponent {
public:
    // The box's view settings; missing ones are off.
    struct ViewRecord {
        char clickthrough = 0, lockeddragscroll = 0, viewvisibility = 0, border = 0;
    };
    ViewHolderBoxComponent(PatcherComponent *canvas, t_object *box);
    // The held canvas belongs to the held view, which the box frees: it is only let go here.
    ~ViewHolderBoxComponent() override;
    // Read afresh from a box that has a view record; kept as set for one without.
    const ViewRecord &getViewRecord() const;
    void setViewRecord(const ViewRecord &r) { record = r; }
    bool hitTest(int x, int y) override;
    // Drag-scrolling by Ctrl and Shift in a locked view belongs to the holder.
    bool takesDragScroll() const;
    void paintZoomed(juce::Graphics &, const juce::AffineTransform &) override {}
    void paintDecorations(juce::Graphics &g, const juce::AffineTransform &m) override;

private:
    // A double click inside the held view reaches the box too: the box's object tells by its
    // own look into the held patcher whether the click was its own.
    struct DoubleClickRelay : juce::MouseListener {
        explicit DoubleClickRelay(ViewHolderBoxComponent &h) : holder(h) {}
        void mouseDoubleClick(const juce::MouseEvent &e) override;
        ViewHolderBoxComponent &holder;
    };
    DoubleClickRelay relay{*this};
    void doubleClickInHeldView(const juce::MouseEvent &e);
    // Whether a box of the held patcher lies under the holder's point.
    bool heldBoxAt(juce::Point<int> point) const;
    mutable ViewRecord record;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ViewHolderBoxComponent)
};
