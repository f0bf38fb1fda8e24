// SPDX-License-Identifier: GPL-3.0-or-later
/* Duplicating the selected boxes through the edit controller. The canvas remembers the
   bounds of what it duplicated last; when the user moves the copies before duplicating again,
   the move becomes the offset of the next copies, unless "constrainduplicates" keeps copies in
   view and that offset would put them outside it. The copies become the selection. Main
   thread. */
#include <algorithm>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"

namespace {

std::vector<t_object *> boxes_of(t_object *patcher)
{
    std::vector<t_object *> boxes;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        boxes.push_back(b);
    return boxes;
}

}  // namespace

// The part of the patcher the view shows, as the view itself answers it when it can.
juce::Rectangle<double> PatcherComponent::visibleCanvasRectOfView() const
{
    static t_symbol *const ask = gensym("getvisiblecanvasrect");
    t_rect r = {0, 0, 0, 0};
    if (view && zgetfn(view, ask)) {
        object_method(view, ask, &r);
        return {r.x, r.y, r.width, r.height};
    }
    return visibleCanvasRect();
}

void PatcherComponent::duplicateCommand()
{
    if (mappingEnabled() || mode().locked) return;
    if (editingBox) {
        BoxComponent *edited = finishBoxEditing();
        if (edited) selectedBoxes.selectOnly(edited);
    }
    std::vector<t_atom> atoms;
    for (SelectableComponent *s : selectedBoxes.getItemArray()) {
        t_atom a;
        atom_setobj(&a, s->getObject());
        atoms.push_back(a);
    }
    t_object *c = controller();
    if (atoms.empty() || !c) return;
    const juce::Rectangle<double> bounds = selectedBoxesBounds();
    object_method(c, gensym("setpatcherview"), view);
    bool offsetUsed = false;
    int32_t was = 0;
    if (lastDuplicateRect.getWidth() != 0 || lastDuplicateRect.getHeight() != 0) {
        const juce::Point<double> offset = bounds.getPosition() - lastDuplicateRect.getPosition();
        const juce::Rectangle<double> visible = visibleCanvasRectOfView();
        if (!preferences_getlong("constrainduplicates") ||
            visible.contains(bounds.getPosition() + offset)) {
            was = jpatchercontroller_useduplicateoffset(c, offset.x, offset.y);
            offsetUsed = true;
        }
    }
    selectedCords.deselectAll();
    std::vector<t_object *> before = boxes_of(patcher);
    std::sort(before.begin(), before.end());
    t_atom result;
    object_method_typed(c, gensym("duplicate"), long(atoms.size()), atoms.data(), &result);
    object_method(c, gensym("setpatcherview"), nullptr);
    if (offsetUsed)
        object_method(c, gensym("disableoffset"), reinterpret_cast<void *>(t_ptr_int(was)));
    std::vector<t_atom> copies;
    for (t_object *b : boxes_of(patcher)) {
        if (std::binary_search(before.begin(), before.end(), b)) continue;
        t_atom a;
        atom_setobj(&a, b);
        copies.push_back(a);
    }
    addNewBoxComponents();
    if (!copies.empty()) setBoxSelection(long(copies.size()), copies.data());
    // Set after the copies are selected: a change of selection forgets it.
    lastDuplicateRect = bounds;
}
