// SPDX-License-Identifier: GPL-3.0-or-later
/* What box presses ask of the canvas: starting and ending a box's text edit, and the inspector
   button's click. Main thread. */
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
    // When the box starts an edit itself, nothing more is done here. Otherwise the canvas records
    // it as the editing box, which finishBoxEditing later clears.
    if (box->beginEditingText(nullptr)) return;
    setEditingBox(box);
    box->repaint();
}

BoxComponent *PatcherComponent::finishBoxEditing()
{
    // Ending an edit can delete the box, so it is watched from the start and the caller then gets
    // null.
    juce::Component::SafePointer<BoxComponent> edited(editingBox);
    if (!editingBox) return nullptr;
    if (editingBox->isEditingText()) {
        editingBox->endEditingText();
        // Read again because endEditingText may already have cleared the member.
        if (editingBox) setEditingBox(nullptr);
        return edited.getComponent();
    }
    setEditingBox(nullptr);
    if (edited) edited->repaint();
    return edited.getComponent();
}

void PatcherComponent::inspectorButtonClicked(BoxComponent *box)
{
    // The menu hook can run commands that close this canvas; the members below are touched only if
    // it still exists.
    juce::Component::SafePointer<PatcherComponent> self(this);
    if (popupBoxMenu && box) popupBoxMenu(this, box, gensym("modifymenu"));
    if (!self) return;
    deleteInspectorButton();
    // The button has gone from under a resting mouse, so a made-up move lets whatever is there now
    // notice it.
    juce::Desktop::getInstance().getMainMouseSource().triggerFakeMove();
}
