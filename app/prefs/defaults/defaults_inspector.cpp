// SPDX-License-Identifier: GPL-3.0-or-later
/* What the Object Defaults window asks a defaults store about itself: title, colours, size,
   tabs and toolbar, all code-only messages answering through out pointers. The common tab
   lists the defaults of the category "Patcher". Main thread. */
#include "app/prefs/defaults/defaults_messages_internal.h"

#include "app/prefs/defaults/defaults_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_translation.h"

namespace {

void inspector_title(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym_tr("Object Defaults");
}

// Fills four doubles, so the caller's array must have room for all of them; inspector_rect expects
// the same.
void inspector_color(t_object *, double *rgba) noexcept
{
    if (!rgba) return;
    rgba[0] = rgba[1] = rgba[2] = 0.9;
    rgba[3] = 1.0;
}

void inspector_rect(t_object *, double *rect) noexcept
{
    if (!rect) return;
    rect[0] = 0.0;
    rect[1] = 0.0;
    rect[2] = 500.0;
    rect[3] = 400.0;
}

void inspector_clueclass(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym("defaults");
}

// Writes a whole t_atom_long, so a pointer to a narrower integer would be overrun.
void inspector_tabheight(t_object *, t_atom_long *out) noexcept
{
    if (out) *out = 30;
}

void inspector_tabextras(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym("@scrollmode 1 @tabcolor 0.9 0.9 0.9 1.");
}

void inspector_toolbarid(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym("defaultswindow");
}

// Unlike its neighbours this one answers nothing: it sets an attribute on the inspector object it
// is handed.
void inspector_customize(t_object *, t_object *inspector) noexcept
{
    if (inspector) object_attr_setlong(inspector, gensym("name_width"), 240);
}

// The translated text is only a name to show. common_tab_filter decides by category_first and not
// by this string, so a translation can't change which defaults are listed.
void inspector_getcommontabname(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym_tr("Patcher");
}

// The common tab's filter: 1 for a default of the category "Patcher".
int32_t common_tab_filter(t_object *store, t_symbol *name) noexcept
{
    // Zeroed first, and the flag is read only if the lookup succeeds, so an unknown name gives 0.
    t_defaults_info info{};
    return defaults_getinfo(store, name, &info) == ZOL_ERR_NONE && info.category_first ? 1 : 0;
}

// Hands out the function itself, to be called later with a store and a default's name; its
// signature must keep matching t_defaults_filter.
void inspector_getcommontabfiltermethod(t_object *, t_defaults_filter *out) noexcept
{
    if (out) *out = common_tab_filter;
}

// Answers 1 for every command, whatever the arguments, carried as a pointer because that is the
// return type.
void *command_enable(t_object *, t_symbol *) noexcept
{
    return reinterpret_cast<void *>(1);
}

}  // namespace

// as_method hides the real signatures and ZOL_ARG_CANT means the arguments are not type-checked,
// so each handler must match exactly what the sender passes. A new handler is reachable only once
// it has a row in this table.
void defaults_addinspectormessages(t_class *c) noexcept
{
    const struct {
        const char *name;
        method function;
    } messages[] = {
        {"inspector_title", as_method(inspector_title)},
        {"inspector_color", as_method(inspector_color)},
        {"inspector_rect", as_method(inspector_rect)},
        {"inspector_clueclass", as_method(inspector_clueclass)},
        {"inspector_tabheight", as_method(inspector_tabheight)},
        {"inspector_tabextras", as_method(inspector_tabextras)},
        {"inspector_toolbarid", as_method(inspector_toolbarid)},
        {"inspector_customize", as_method(inspector_customize)},
        {"inspector_getcommontabname", as_method(inspector_getcommontabname)},
        {"inspector_getcommontabfiltermethod", as_method(inspector_getcommontabfiltermethod)},
        {"command_enable", as_method(command_enable)},
    };
    for (const auto &message : messages)
        class_addmethod(c, message.function, message.name, ZOL_ARG_CANT, 0);
}
