// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's mode as its canvas, boxes, cords and overlays read it: the view's bytes
   that decide what shows, who takes the mouse and which edits are open. The canvas holds one,
   read again from the view whenever one of these attributes changes
   (PatcherComponent::refreshMode), so readers ask the canvas, never the view. This header is
   the one place that knows the attributes' names. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_attr.h"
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

private:
    struct Names {
        t_symbol *locked, *presentation, *unlockedinteraction, *operateselected, *ismappingenabled;
    };
    static const Names &names()
    {
        static const Names n = {gensym("locked"), gensym("presentation"),
                                gensym("unlockedinteraction"), gensym("operateselected"),
                                gensym("ismappingenabled")};
        return n;
    }
};

inline ViewMode ViewMode::of(t_object *view)
{
    ViewMode m;
    if (!view) return m;
    const Names &n = names();
    m.locked = object_attr_getlong(view, n.locked) != 0;
    m.presentation = object_attr_getlong(view, n.presentation) != 0;
    m.unlockedInteraction = object_attr_getlong(view, n.unlockedinteraction) != 0;
    m.operateSelected = object_attr_getlong(view, n.operateselected) != 0;
    m.mappingEnabled = object_attr_getlong(view, n.ismappingenabled) != 0;
    return m;
}

inline bool ViewMode::isModeAttribute(t_symbol *name)
{
    const Names &n = names();
    return name && (name == n.locked || name == n.presentation ||
                    name == n.unlockedinteraction || name == n.operateselected ||
                    name == n.ismappingenabled);
}
