// SPDX-License-Identifier: GPL-3.0-or-later
/* What box presses ask of the canvas: starting and ending a box's text edit, duplicating the
   selection in place, and the inspector button's click. Main thread. */
#include <algorithm>
#include <vector>

#include "patcher/document/jpatcher_accessors.h"
#include "ui/patcherview/canvas.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

void PatcherComponent::editBoxText(BoxComponent *box)
{
    if (!box) return;
    if (box->beginEditingText(nullptr)) return;
    setEditingBox(box);
    box->repaint();
}

BoxComponent *PatcherComponent::finishBoxEditing()
{
    juce::Component::SafePointer<BoxComponent> edited(editingBox);
    if (!editingBox) return nullptr;
    if (editingBox->isEditingText()) {
        editingBox->endEditingText();
        if (editingBox) setEditingBox(nullptr);
        return edited.getComponent();
    }
    setEditingBox(nullptr);
    if (edited) edited->repaint();
    return edited.getComponent();
}

// The selected boxes are copied in place by the edit controller; the copies, new to the
// patcher, get their components and become the selection.
void PatcherComponent::duplicateCommand()
{
    t_object *c = controller();
    if (!c) return;
    std::vector<t_atom> atoms;
    for (SelectableComponent *s : selectedBoxes.getItemArray()) {
        t_atom a;
        atom_setobj(&a, s->getObject());
        atoms.push_back(a);
    }
    if (atoms.empty()) return;
    std::vector<t_object *> before;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        before.push_back(b);
    std::sort(before.begin(), before.end());
    const auto was = reinterpret_cast<t_ptr_int>(
        object_method(c, gensym("disableoffset"), reinterpret_cast<void *>(t_ptr_int(1))));
    lastDuplicateRect.setSize(0, 0);
    t_atom result;
    object_method_typed(c, gensym("duplicate"), long(atoms.size()), atoms.data(), &result);
    object_method(c, gensym("disableoffset"), reinterpret_cast<void *>(was));
    std::vector<t_atom> copies;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        if (std::binary_search(before.begin(), before.end(), b)) continue;
        if (!findBoxComponent(b)) addBoxComponent(b);
        t_atom a;
        atom_setobj(&a, b);
        copies.push_back(a);
    }
    if (!copies.empty()) setBoxSelection(long(copies.size()), copies.data());
}

void PatcherComponent::inspectorButtonClicked(BoxComponent *box)
{
    juce::Component::SafePointer<PatcherComponent> self(this);
    if (popupBoxMenu && box) popupBoxMenu(this, box, gensym("modifymenu"));
    if (!self) return;
    deleteInspectorButton();
    juce::Desktop::getInstance().getMainMouseSource().triggerFakeMove();
}
