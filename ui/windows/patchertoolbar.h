// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher window's toolbar on one edge (0 bottom, 1 top, 2 left, 3 right), in its least form:
   34 pixels thick, pinned or not, with no items yet, so hidden until it has some. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherFrameComponent;

class ZOL_INTERNAL PatcherToolbarComponent : public juce::Component {
public:
    static constexpr int thickness = 34;

    PatcherToolbarComponent(PatcherFrameComponent *frame, int edge);

    int getEdge() const { return edge; }
    bool isVertical() const { return edge == 2 || edge == 3; }
    bool isPinned() const { return pinned; }
    void setPinned(bool on) { pinned = on; }
    // An unpinned toolbar that slid in keeps the bounds its slide gave it.
    bool isSlidIn() const { return slidIn; }
    int getItemCount() const { return itemCount; }

    void updateVisibility();
    void rebuildItems();
    void updateItemStates();
    juce::Component *findItem(t_symbol *name) const;
    // An unpinned toolbar that only slid in slides away again.
    void hideIfUnneeded();

    void paint(juce::Graphics &g) override;

private:
    PatcherFrameComponent *frame;
    int edge;
    bool pinned = true;
    bool slidIn = false;
    int itemCount = 0;
};
