// SPDX-License-Identifier: GPL-3.0-or-later
/* The box's own context-menu items: asked of the box with "contextmenu" when the menu is built
   and sent back to it with the chosen item's number. Only the box itself is asked: objects held
   by boxes use "contextmenu" with other arguments. Main thread. */
#include "ui/patcherview/box/boxmenu_objectitems.h"

#include "zol_atom.h"

namespace {

constexpr int32_t ownGroup = 0x3fff;  // above the definition's groups, below the enumerated bit
constexpr int32_t mostItems = 32;

t_symbol *contextmenu()
{
    static t_symbol *const s = gensym("contextmenu");
    return s;
}

}  // namespace

bool boxmenu_addobjectitems(t_object *box, t_jpopupmenu *menu, bool separated)
{
    if (!box || !menu || !zgetfn(box, contextmenu())) return false;
    t_atom_long count = 0;
    t_symbol *items[mostItems] = {};
    object_method(box, contextmenu(), &count, items);
    bool any = false;
    for (t_atom_long i = 0; i < count && i < mostItems; ++i) {
        if (!items[i] || !*items[i]->s_name) continue;
        if (!any && separated) jpopupmenu_addseparator(menu);
        jpopupmenu_additem(menu, (ownGroup << 16) | int32_t(i + 1), items[i]->s_name, nullptr, 0,
                           0, nullptr);
        any = true;
    }
    return any;
}

bool boxmenu_chooseobjectitem(t_object *box, int32_t id)
{
    if (((id >> 16) & 0xffff) != ownGroup) return false;
    if (!box || !zgetfn(box, contextmenu())) return true;
    t_atom_long chosen = id & 0xffff;
    t_symbol *items[mostItems] = {};
    object_method(box, contextmenu(), &chosen, items);
    return true;
}
