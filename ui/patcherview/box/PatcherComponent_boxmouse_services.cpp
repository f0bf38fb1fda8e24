// SPDX-License-Identifier: GPL-3.0-or-later
/* What box presses ask of the canvas: starting and ending a box's text edit (answering the box
   the edit leaves, which may be a new one), and the inspector button's click. Main thread. */
#include <algorithm>
#include <vector>

#include "patcher/document/attributes/jpatcher_accessors.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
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
        // A new text may make a new box in place of the old one, under the same id.
        t_symbol *id = object_attr_getsym(editingBox->getObject(), gensym("id"));
        editingBox->endEditingText();
        if (editingBox) setEditingBox(nullptr);
        if (edited) return edited.getComponent();
        t_object *made = id && *id->s_name ? jpatcher_getboxfromid(patcher, id) : nullptr;
        if (made && !findBoxComponent(made)) addBoxComponent(made);
        return made ? findBoxComponent(made) : nullptr;
    }
    setEditingBox(nullptr);
    if (edited) edited->repaint();
    return edited.getComponent();
}

void PatcherComponent::inspectorButtonClicked(BoxComponent *box)
{
    juce::Component::SafePointer<PatcherComponent> self(this);
    if (seams().popupBoxMenu && box) seams().popupBoxMenu(this, box, gensym("modifymenu"));
    if (!self) return;
    deleteInspectorButton();
    juce::Desktop::getInstance().getMainMouseSource().triggerFakeMove();
}
