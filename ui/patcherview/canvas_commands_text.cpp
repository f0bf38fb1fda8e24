// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit commands while a box's text is being edited: they belong to the box's text editor,
   and the reference command opens the page of the class the edited text names. Main thread. */
#include "ui/patcherview/canvas.h"

bool PatcherComponent::editorCommand(EditorCommand)
{
    return false;
}

bool PatcherComponent::openEditedClassReference()
{
    return false;
}
