// SPDX-License-Identifier: GPL-3.0-or-later
/* A named interface menu popped up for a view through the drawing interface's popup menu:
   items take their places as ids, so the chosen one is found again in the menu after the
   modal showing, which may have refreshed it. */
#include "ui/windows/menus/namedmenu_popup.h"

#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/menus/jmenuitem_popup.h"
#include "ui/windows/menus/menu_internal.h"

namespace {

namespace namedmenu_popup_local {
t_object *window_of(t_object *view)
{
    if (!view || !liveobject_check(view) || !zgetfn(view, gensym("getwind"))) return nullptr;
    t_object *window = nullptr;
    void *answer = object_method(view, gensym("getwind"), &window);
    return window ? window : static_cast<t_object *>(answer);
}
}  // namespace namedmenu_popup_local

t_object *associate_of(t_object *window)
{
    if (!window || !liveobject_check(window) || !zgetfn(window, gensym("getassoc")))
        return nullptr;
    return static_cast<t_object *>(object_method(window, gensym("getassoc")));
}

bool choosable(const t_jmenuitem *item)
{
    return item->kind != JMENUITEM_SEPARATOR && !(item->flags & JMENUITEM_FLAG_HEADER);
}

}  // namespace

int32_t namedmenu_popup(t_symbol *name, t_object *view, t_pt screen, int32_t placement) noexcept
{
    t_jmenu *menu = name ? jmenu_lookup(name) : nullptr;
    if (!menu) return 0;
    t_object *window = namedmenu_popup_local::window_of(view);
    t_object *assoc = associate_of(window);
    jmenu_update(menu, assoc ? assoc : view);
    bool any = false;
    for (const t_jmenuitem *item : menu->items) any = any || choosable(item);
    if (!any) return 0;
    t_jpopupmenu *popup = jpopupmenu_create();
    if (!popup) return 0;
    if (placement == NAMEDMENU_BELOW) jpopupmenu_setstandardstyle(popup, 1, 0, 0);
    for (t_jmenuitem *item : menu->items) jpopupmenu_addjmenuitem(popup, item);
    int32_t chosen = placement == NAMEDMENU_BELOW
                         ? jpopupmenu_showinrect(popup, {screen.x, screen.y, 1, 1}, 0)
                         : jpopupmenu_showatpoint(popup, screen);
    jpopupmenu_destroy(popup);
    // The showing ran the event loop: the menu may have gone or changed meanwhile.
    menu = jmenu_lookup(name);
    if (chosen <= 0 || !menu) return 0;
    for (const t_jmenuitem *item : menu->items) {
        if (item->position != chosen) continue;
        if (choosable(item) && item->kind == JMENUITEM_COMMAND && item->nativeid)
            jmenu_process(item->nativeid, window);
        return chosen;
    }
    return 0;
}
