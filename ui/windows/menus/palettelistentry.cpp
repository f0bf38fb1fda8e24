// SPDX-License-Identifier: GPL-3.0-or-later
/* The format palette's style-menu entries. Their class is registered by the first entry made,
   so it exists before any palette builds a menu. The component made for the menu is the
   menu's from then on; its click chooses the row itself, so the menu is told not to. */
#include "ui/windows/menus/palettelistentry_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/DeleteableItemComponent.h"

namespace {

t_class *entry_class = nullptr;

void palettelistentry_createitemcomponent(t_palettelistentry *x, jpopupmenu *menu,
                                          juce::PopupMenu::CustomComponent **component,
                                          char *trigger) noexcept
{
    x->menu = menu;
    if (component) {
        try {
            *component = new DeleteableItemComponent(x->owner, menu, x->itemid,
                                                     x->text ? string_getptr(x->text) : "",
                                                     x->style, x->ticked != 0);
        } catch (...) {
            *component = nullptr;  // no memory: the menu adds no row
        }
    }
    if (trigger) *trigger = 0;
}

void palettelistentry_free(t_palettelistentry *x) noexcept
{
    if (x->text) freeobject(reinterpret_cast<t_object *>(x->text));
    x->text = nullptr;
}

}  // namespace

void palettelistentry_initclass(void) noexcept
{
    if (entry_class) return;
    t_class *c = class_new("palettelistentry", nullptr, as_method(palettelistentry_free),
                           sizeof(t_palettelistentry), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(palettelistentry_createitemcomponent),
                        "createitemcomponent");
    class_register(gensym("nobox"), c);
    entry_class = c;
}

t_palettelistentry *palettelistentry_new(t_object *owner, const char *text, int32_t itemid,
                                         int32_t ticked, t_symbol *style) noexcept
{
    palettelistentry_initclass();
    auto *x = static_cast<t_palettelistentry *>(object_alloc(entry_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->itemid = itemid;
    x->ticked = ticked;
    x->text = string_new(text ? text : "");
    x->menu = nullptr;
    x->style = style;
    return x;
}
