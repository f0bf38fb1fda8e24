// SPDX-License-Identifier: GPL-3.0-or-later
/* The selection summary: counts of the selected boxes and cords by the attributes and messages
   the view's command states look at. Subpatchers are boxes holding a "jpatcher" in a patcher of
   the "box" namespace, a "qub" in any other. Main thread. */
#include "ui/patcherview/canvas/SelectionSummary.h"

#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

// Counts in one pass over the selected boxes, then one over the selected cords. summariseSelection
// picks the class that marks a subpatcher and hands each component's object to count_box or
// count_cord, which add to one SelectionSummary. Some questions go to the box, others to the
// object that inside() finds in it.
struct Names {
    t_symbol *hidden = gensym("hidden"), *ignoreclick = gensym("ignoreclick");
    t_symbol *background = gensym("background");
    t_symbol *color = gensym("color"), *info = gensym("info"), *bfixwidth = gensym("bfixwidth");
    t_symbol *presentation = gensym("presentation"), *wiretap = gensym("wiretap");
    t_symbol *flags = gensym("flags"), *nummidpoints = gensym("nummidpoints");
    t_symbol *disabled = gensym("disabled"), *hassource = gensym("hassource");
    t_symbol *signal = gensym("signal"), *dblclick = gensym("dblclick");
    t_symbol *classnamespace = gensym("classnamespace"), *box = gensym("box");
    t_symbol *jpatcher = gensym("jpatcher"), *qub = gensym("qub");
};

namespace SelectionSummary_local {
const Names &names()
{
    static const Names made;
    return made;
}
}  // namespace SelectionSummary_local

bool on(t_object *o, t_symbol *attribute)
{
    return object_attr_getlong(o, attribute) != 0;
}

// The object inside a box, else the box.
t_object *inside(t_object *box)
{
    t_object *o = jbox_get_object(box);
    // The check comes before the object's class or methods are read. A box with no object, or with
    // one that fails the check, answers for itself.
    return o && liveobject_check(o) ? o : box;
}

void count_box(SelectionSummary &s, t_object *box, t_symbol *subpatcherClass)
{
    const Names &n = SelectionSummary_local::names();
    t_object *o = inside(box);
    if (on(box, n.hidden)) ++s.hiddenBoxes;
    // A box that ignores clicks, and whose attribute the user may not set, enters neither count,
    // so the two can add up to less than boxCount.
    if (!on(box, n.ignoreclick)) ++s.clickableBoxes;
    else if (object_attr_usercanset(box, n.ignoreclick)) ++s.settableIgnoringBoxes;
    if (on(box, n.background)) ++s.backgroundBoxes;
    // A box with a colour on both itself and its object counts once; the second lookup is skipped
    // when they are the same.
    if (object_attr_get(box, n.color) || (o != box && object_attr_get(o, n.color)))
        ++s.colouredBoxes;
    if (zgetfn(o, n.info)) ++s.infoBoxes;
    if (zgetfn(box, n.bfixwidth)) ++s.fixedWidthBoxes;
    if (object_classname(o) == subpatcherClass) ++s.subpatcherBoxes;
    if (on(box, n.presentation)) ++s.presentationBoxes;
    if (zgetfn(o, n.dblclick)) ++s.dblclickBoxes;
}

void count_cord(SelectionSummary &s, t_object *cord)
{
    const Names &n = SelectionSummary_local::names();
    if (on(cord, n.hidden)) ++s.hiddenCords;
    if (auto *tap = static_cast<t_object *>(object_attr_getobj(cord, n.wiretap))) {
        ++s.tappedCords;
        // Flags of 3 add to both bit counts and once to tapFlagsSet; flags of 4 add to tapFlagsSet
        // alone.
        const t_atom_long flags = object_attr_getlong(tap, n.flags);
        if (flags & 1) ++s.tapFlag1Count;
        if (flags & 2) ++s.tapFlag2Count;
        if (flags != 0) ++s.tapFlagsSet;
    }
    if (object_attr_getlong(cord, n.nummidpoints) > 0) ++s.cordsWithMidpoints;
    if (on(cord, n.disabled)) ++s.disabledCords;
    if (zgetfn(cord, n.hassource) && object_method(cord, n.hassource, n.signal)) ++s.signalCords;
}

}  // namespace

SelectionSummary PatcherComponent::summariseSelection()
{
    const Names &n = SelectionSummary_local::names();
    SelectionSummary s;
    s.boxCount = selectedBoxes.getNumSelected();
    s.cordCount = selectedCords.getNumSelected();
    t_symbol *subpatcherClass =
        object_attr_getsym(patcher, n.classnamespace) == n.box ? n.jpatcher : n.qub;
    t_symbol *firstClass = nullptr;
    bool same = true;
    for (SelectableComponent *c : selectedBoxes.getItemArray()) {
        t_object *box = c->getObject();
        count_box(s, box, subpatcherClass);
        t_symbol *cls = object_classname(inside(box));
        // Each class is compared with the first: for classes A, B, A the second box clears same,
        // and nothing sets it again.
        if (!firstClass) firstClass = cls;
        else if (cls != firstClass) same = false;
    }
    for (SelectableComponent *c : selectedCords.getItemArray()) count_cord(s, c->getObject());
    // Boxes decide when there are any, whatever cords are selected with them; cords alone give 1,
    // an empty selection 0.
    s.sameClass = s.boxCount > 0 ? (same ? 1 : 0) : (s.cordCount > 0 ? 1 : 0);
    s.editingText = editingBox ? 1 : 0;
    return s;
}
