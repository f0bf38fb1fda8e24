// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading the view's mode from its attributes: the one place that knows their names. */
#include "ui/patcherview/canvas/ViewMode.h"

#include "zol_attr.h"

namespace {

// Reads five view attributes into the bools of a ViewMode, each on for a nonzero value, and tells
// whether a given name is one of those five.
struct ModeNames {
    t_symbol *locked, *presentation, *unlockedinteraction, *operateselected, *ismappingenabled;
};

const ModeNames &names()
{
    static const ModeNames n = {gensym("locked"), gensym("presentation"),
                                gensym("unlockedinteraction"), gensym("operateselected"),
                                gensym("ismappingenabled")};
    return n;
}

bool flag(t_object *view, t_symbol *name)
{
    return object_attr_getlong(view, name) != 0;
}

}  // namespace

ViewMode ViewMode::of(t_object *view)
{
    ViewMode m;
    if (!view) return m;
    const ModeNames &n = names();
    m.locked = flag(view, n.locked);
    m.presentation = flag(view, n.presentation);
    m.unlockedInteraction = flag(view, n.unlockedinteraction);
    m.operateSelected = flag(view, n.operateselected);
    m.mappingEnabled = flag(view, n.ismappingenabled);
    return m;
}

bool ViewMode::isModeAttribute(t_symbol *name)
{
    const ModeNames &n = names();
    // gensym gives one symbol per spelling, so comparing pointers compares names; a null name
    // gives false. An attribute that of() reads must be listed here too, or its change would not
    // count as a change of mode.
    return name && (name == n.locked || name == n.presentation ||
                    name == n.unlockedinteraction || name == n.operateselected ||
                    name == n.ismappingenabled);
}
