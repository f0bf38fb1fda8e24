// SPDX-License-Identifier: GPL-3.0-or-later
/* A key typed on one selected box starts its text edit with that key (the editor takes it
   unless it is Return), when the box may edit its text now. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"

bool PatcherComponent::startTextEditByKey(BoxComponent *box, const KeyEvent &e)
{
    if (!box || !box->canBeginEditing()) return false;
    // An edit already open takes the focus back; the key is not typed again.
    if (box->isEditingText()) return box->beginEditingText();
    box->keyToEditor(e.press());
    return true;
}
