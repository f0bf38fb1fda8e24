// SPDX-License-Identifier: GPL-3.0-or-later
/* The box's menus as the canvas pops them in the running program: built by the box component
   for the box, beside it ("modifymenu") or above it ("boxinletmenu"). */
#include "ui/patcherview/box/boxmenu_default.h"

#include "ui/patcherview/box/BoxComponent.h"

void boxmenu_popup(PatcherComponent *canvas, BoxComponent *box, t_symbol *menu)
{
    if (!canvas || !box || !menu) return;
    if (menu == gensym("boxinletmenu"))
        box->showInletMenu(canvas);
    else
        box->showContextMenu(canvas);
}
