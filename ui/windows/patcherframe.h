// SPDX-License-Identifier: GPL-3.0-or-later
/* The content of a framed patcher window, in its least form: it holds its view's canvas as its
   whole content (no toolbars, tabs, drawer, find bar or message bar yet), names the view that
   commands act on, and counts the refreshes of its toolbar items. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL PatcherFrameComponent : public juce::Component {
public:
    PatcherFrameComponent(t_object *view, juce::Component *content);
    ~PatcherFrameComponent() override;

    // The frame bounds whose content area is exactly content.
    juce::Rectangle<int> getFrameBoundsForContent(juce::Rectangle<int> content) const;
    t_object *getCurrentPatcherView() const { return view; }
    void rebuildToolbarItems() { ++toolbarRebuilds; }
    int getToolbarRebuilds() const { return toolbarRebuilds; }
    void resized() override;

private:
    t_object *view;
    juce::Component::SafePointer<juce::Component> content;  // the view deletes it first
    int toolbarRebuilds = 0;
};
