// SPDX-License-Identifier: GPL-3.0-or-later
/* The menus the canvas pops for a box in the running program, installed at start-up as the
   canvas's box menu. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherComponent;
class BoxComponent;

/* Pops the box's inlet menu for "boxinletmenu", its context menu for any other name. A missing
   interface menu opens nothing. */
ZOL_INTERNAL void boxmenu_popup(PatcherComponent *canvas, BoxComponent *box, t_symbol *menu);
