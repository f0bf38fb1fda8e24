// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's mode as its canvas, boxes, cords and overlays read it: the view's bytes
   that decide what shows, who takes the mouse and which edits are open. The canvas holds one,
   read again from the view whenever one of these attributes changes
   (PatcherComponent::refreshMode), so readers ask the canvas, never the view. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

struct ZOL_INTERNAL ViewMode {
    bool locked = false;
    bool presentation = false;
    bool unlockedInteraction = false;  // a box of the unlocked view has the mouse for now
    bool operateSelected = false;      // a selected box that locks itself still takes presses
    bool mappingEnabled = false;       // parameters are being mapped, by MIDI or by keys

    // The mode a view object's attributes give; all off for no view.
    static ViewMode of(t_object *view);
    // Whether a view attribute of this name is part of the mode.
    static bool isModeAttribute(t_symbol *name);
    bool operator==(const ViewMode &) const = default;
};
