// SPDX-License-Identifier: GPL-3.0-or-later
/* "themecolor": a named interface colour in a patcher. "bang" reports the box's own colour as
   "list" with four doubles, a selector reports the colour it names, and four numbers after
   either set that colour, which tells every listener of the colour table. The box follows the
   table itself: when its colour changes it bangs its right outlet, then reports the colour on
   its left. A box without a name bangs whenever the active toolbar background changes, the
   colour every theme sets, so it serves as a "theme changed" signal. It subscribes to the
   table's registry by name, as it may be made before the first colour is asked for. */
#include "patcher/objects/themecolor.h"

#include <cstddef>
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jcolor.h"

namespace {

typedef struct themecolor {
    t_object ob;
    t_symbol *color;  /* the colour's name; the empty symbol when none */
    t_outlet *value;    /* left: the colour as a list */
    t_outlet *changed;  /* right: bang */
} t_themecolor;

t_class *themecolor_class = nullptr;

t_symbol *registry_name()
{
    return gensym("jcolor_registry");
}

bool has_name(const t_themecolor *x)
{
    return x->color && *x->color->s_name;
}

void output(t_themecolor *x, t_symbol *name)
{
    double rgba[4];
    if (!name || jcolor_getcolor(name, rgba, nullptr) != ZOL_ERR_NONE) return;
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(atoms + i, rgba[i]);
    outlet_list(x->value, nullptr, 4, atoms);
}

// Four numbers set the colour; any other list changes nothing.
void set_from(t_symbol *name, int32_t ac, const t_atom *av)
{
    if (ac != 4 || !av) return;
    double rgba[4];
    for (int i = 0; i < 4; ++i) {
        short type = atom_gettype(av + i);
        if (type != atomtype_long && type != atomtype_float) return;
        rgba[i] = atom_getfloat(av + i);
    }
    jcolor_setoncolor(name, rgba);
}

void *themecolor_bang(t_themecolor *x) noexcept
{
    if (has_name(x)) output(x, x->color);
    return nullptr;
}

void *themecolor_list(t_themecolor *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (has_name(x)) set_from(x->color, ac, av);
    return nullptr;
}

void *themecolor_anything(t_themecolor *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac == 0) {
        output(x, s);
    } else {
        set_from(s, ac, av);
    }
    return nullptr;
}

void *themecolor_notify(t_themecolor *x, t_symbol *, t_symbol *message, void *,
                        void *data) noexcept
{
    if (message != gensym("color_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(data);
    bool own = has_name(x) ? name == x->color : name == gensym("toolbar_background_active");
    if (!own) return nullptr;
    outlet_bang(x->changed);
    if (has_name(x)) output(x, x->color);
    return nullptr;
}

void *themecolor_assist(t_themecolor *, void *, t_atom_long io, t_atom_long index,
                        char *text) noexcept
{
    if (!text) return nullptr;
    const char *says = "list Sets Color, bang Reports Color";
    if (io == ZOL_ASSIST_OUTLET)
        says = index == 0 ? "(list) Color Value" : "bang When Color Changes";
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", says);
    return nullptr;
}

void *themecolor_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_themecolor *>(object_alloc(themecolor_class));
    if (!x) return nullptr;
    x->changed = bangout(x);
    x->value = listout(x);
    x->color = gensym("");
    // A leading symbol is the name unless it is already an attribute argument.
    if (ac > 0 && av && attr_args_offset(static_cast<int16_t>(ac), av) > 0 &&
        atom_gettype(av) == atomtype_sym)
        x->color = atom_getsym(av);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    object_subscribe(gensym("nobox"), registry_name(), nullptr, x);
    return x;
}

void *themecolor_free(t_themecolor *x) noexcept
{
    object_unsubscribe(gensym("nobox"), registry_name(), nullptr, x);
    return nullptr;
}

}  // namespace

void themecolor_setup(void) noexcept
{
    if (themecolor_class) return;
    t_class *c = class_new("themecolor", as_method(themecolor_new), as_method(themecolor_free),
                           sizeof(t_themecolor), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(themecolor_bang), "bang", 0);
    class_addmethod(c, as_method(themecolor_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(themecolor_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(themecolor_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(themecolor_assist), "assist", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("color", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_themecolor, color)));
    class_attr_addattr_parse(c, "color", "label", gensym("symbol"), 0, "\"Color Name\"");
    class_attr_addattr_parse(c, "color", "basic", gensym("long"), 0, "1");
    class_register(gensym("box"), c);
    themecolor_class = c;
}
