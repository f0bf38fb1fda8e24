// SPDX-License-Identifier: GPL-3.0-or-later
/* A key typed on one selected box starts its text edit. Boxes without a text field do not
   edit; the others become the canvas's edited box. Main thread. */
#include "ui/patcherview/canvas.h"
#include "zol_patcheraccess.h"

bool PatcherComponent::startTextEditByKey(BoxComponent *box, const KeyEvent &)
{
    if (!box || !jbox_get_textfield(box->getObject())) return false;
    editBoxText(box);
    return true;
}
