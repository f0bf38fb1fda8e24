// SPDX-License-Identifier: GPL-3.0-or-later
/* Enablers of the view's class commands and the selection summary they share. Main thread. */
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/patcherview_object.h"

method patcherview_commandenabler(t_symbol *) noexcept
{
    return nullptr;
}

const SelectionSummary &patcherview_selectionsummary(PatcherView *x) noexcept
{
    x->summary = x->canvas ? x->canvas->summariseSelection() : SelectionSummary{};
    return x->summary;
}
