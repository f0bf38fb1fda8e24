// SPDX-License-Identifier: GPL-3.0-or-later
/* The two halves of an in-box text edit as the views call them: the box's state kept at the
   first change ("savebox" and "savetext", for undo), and the commit of the edited text with
   "entertext". Boxes come as atoms (an object, an id or a reference dictionary). Main thread. */
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"

void jpatchercontroller_beginedittext(t_object *controller, t_atom *box) noexcept
{
    if (!controller || !box) return;
    t_object *b = controller_edits::resolve(controller, box);
    if (b) jpatchercontroller_capturetextstate(controller, b);
}

t_zol_err jpatchercontroller_entertext(t_object *controller, t_atom *box,
                                       int32_t fixwidth) noexcept
{
    if (!controller || !box) return ZOL_ERR_GENERIC;
    t_object *b = controller_edits::resolve(controller, box);
    if (!b) return ZOL_ERR_GENERIC;
    return jpatchercontroller_entertext_box(controller, b, fixwidth);
}
