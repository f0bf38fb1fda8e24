// SPDX-License-Identifier: GPL-3.0-or-later
/* Made for a box whose object wants to know where its box is on the screen: tells the object's
   "boxscreenrectchanged" when the box or a parent moves, "boxvisibilitychanged" when it shows or
   hides. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class BoxComponent;

class ZOL_INTERNAL MyComponentMovementWatcher : public juce::ComponentMovementWatcher {
public:
    explicit MyComponentMovementWatcher(BoxComponent *box);
    // Whether a box's object has either method, so that it needs a watcher.
    static bool wanted(t_object *object);

    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    using juce::ComponentMovementWatcher::componentMovedOrResized;

private:
    void call(const char *selector, bool withShowing);
    BoxComponent *box;

    JUCE_DECLARE_NON_COPYABLE(MyComponentMovementWatcher)
};
