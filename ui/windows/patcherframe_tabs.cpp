// SPDX-License-Identifier: GPL-3.0-or-later
/* The frame's tab bar, in its least form: the patcher shows no tabs, so the canvas stays the
   content. */
#include "ui/windows/patcherframe.h"

void PatcherFrameComponent::updateTabbedComponent() {}

t_object *PatcherFrameComponent::getSelectedTabView() const
{
    return nullptr;
}
