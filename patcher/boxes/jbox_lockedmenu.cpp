// SPDX-License-Identifier: GPL-3.0-or-later
/* "boxcontextmenu": the menu of a box right-clicked in a locked patcher. The parameter system
   puts its items first, then the object its own through "locked_contextmenu"; the chosen item
   goes back to whichever added it. Main thread.

   An object's "locked_contextmenu" (count or choice, labels, shortcuts, ticks, room) is called
   twice, its tables starting after the parameter's items: first with *count 0, to write at most
   room items and set *count; then, when one of its items was chosen, with the item's number
   among its own, from 1. */
#include <algorithm>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_jpopupmenu.h"

namespace {

// Contributors share this many items; what they add beyond it is cut.
constexpr int32_t most_items = 256;

struct Items {
    t_symbol *labels[most_items] = {};
    t_symbol *shortcuts[most_items] = {};
    char ticks[most_items] = {};
};

t_symbol *contextmenu_selector()
{
    static t_symbol *const s = gensym("locked_contextmenu");
    return s;
}

bool parameter_enabled(t_object *object)
{
    static t_symbol *const enable = gensym("parameter_enable");
    return object_attr_get(object, enable) && object_attr_getlong(object, enable) != 0;
}

int32_t parameter_items(t_object *object, Items &items)
{
    const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
    if (!parameter_enabled(object) || !hooks->contextmenu_items) return 0;
    int32_t n = hooks->contextmenu_items(object, most_items, items.labels, items.shortcuts,
                                         items.ticks);
    return std::clamp(n, int32_t{0}, most_items);
}

void *call_object(t_object *object, int32_t *word, Items &items, int32_t first)
{
    return object_method(object, contextmenu_selector(), word, items.labels + first,
                         items.shortcuts + first, items.ticks + first,
                         reinterpret_cast<void *>(static_cast<t_ptr_int>(most_items - first)));
}

int32_t object_items(t_object *object, Items &items, int32_t first)
{
    if (!jbox_answers(object, contextmenu_selector())) return 0;
    int32_t count = 0;
    call_object(object, &count, items, first);
    return std::clamp(count, int32_t{0}, most_items - first);
}

t_jrgba menu_color(t_object *object, const char *name, t_jrgba fallback)
{
    const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
    t_jrgba got = fallback;
    if (hooks->color_get && hooks->color_get(object, gensym(name), &got) == ZOL_ERR_NONE)
        return got;
    return fallback;
}

void style(t_jpopupmenu *menu, t_object *object)
{
    if (t_jfont *font = jfont_create(fontname_default()->s_name, 0, 0, 10.5)) {
        jpopupmenu_setfont(menu, font);
        jfont_destroy(font);
    }
    const t_jrgba text = menu_color(object, "control_fg", {0, 0.019608, 0.078431, 1});
    const t_jrgba background =
        menu_color(object, "control_text_bg", {0.909804, 0.909804, 0.909804, 1});
    const t_jrgba selection = menu_color(object, "selection", {0.976471, 0.823529, 0.054902, 1});
    jpopupmenu_setcolors(menu, text, background, text, selection);
}

void fill(t_jpopupmenu *menu, const Items &items, int32_t count)
{
    static t_symbol *const separator = gensym("---");
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *label = items.labels[i] ? items.labels[i] : gensym("");
        if (label == separator) {
            jpopupmenu_addseparator(menu);
        } else if (items.shortcuts[i] && *items.shortcuts[i]->s_name) {
            jpopupmenu_additemwithshortcut(menu, i + 1, label->s_name, nullptr, items.ticks[i],
                                           0, nullptr, nullptr, items.shortcuts[i]->s_name);
        } else {
            jpopupmenu_additem(menu, i + 1, label->s_name, nullptr, items.ticks[i], 0, nullptr);
        }
    }
}

void *box_contextmenu(t_jbox *b, t_object *view, void *, void *) noexcept
{
    t_object *object = jbox_get_object(&b->b_ob);
    if (!object) return nullptr;
    Items items;
    const int32_t first = parameter_items(object, items);
    const int32_t count = first + object_items(object, items, first);
    if (count == 0) return nullptr;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return nullptr;
    style(menu, object);
    fill(menu, items, count);
    const int32_t chosen = jpopupmenu_popup_nearbox(menu, &b->b_ob, view, 0);
    jpopupmenu_destroy(menu);
    if (chosen > first && chosen <= count) {
        int32_t own = chosen - first;
        call_object(object, &own, items, first);
    } else if (chosen > 0 && chosen <= first) {
        const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
        if (hooks->contextmenu_action) hooks->contextmenu_action(object, chosen - 1);
    }
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(count));
}

}  // namespace

void jbox_lockedmenu_addmethod(t_class *c) noexcept
{
    class_addmethod(c, as_method(box_contextmenu), "boxcontextmenu", ZOL_ARG_CANT, 0);
}
