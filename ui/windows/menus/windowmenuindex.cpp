// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu's position for the custom menu bar. The bar may be any object bound to
   "menubar"; a freed one must not be reached, so the binding is checked against the live
   objects. Main thread. */
#include "ui/windows/menus/windowmenuindex_internal.h"

#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_atom.h"

void menubar_set_windowmenuindex(t_atom_long id) noexcept
{
    t_jmenuitem *item = jmenu_itembyid(static_cast<int32_t>(id));
    if (!item || item->position < 1) return;
    t_object *bar = gensym("menubar")->s_thing;
    if (!bar || !liveobject_check(bar)) return;
    t_atom position;
    atom_setlong(&position, item->position);
    object_method_typed(bar, gensym("windowmenuindex"), 1, &position, nullptr);
}

void menubar_windowmenuindex_fromargs(int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    if (atom_gettype(av) != atomtype_long && atom_gettype(av) != atomtype_float) return;
    menubar_set_windowmenuindex(atom_getlong(av));
}
