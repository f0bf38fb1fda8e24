// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box class adds to the box attributes: its background colour, its border
   colour, which follows the style chain's "accentcolor" until it is set on the box (so a theme
   reaches the bars of boxes that never chose a colour, and only a chosen one is saved), a
   second name for it, the style keys its colours follow, and the colours older files relied
   on without writing them. Main thread. */
#include <cstddef>
#include <initializer_list>

#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

void mark(t_class *c, const char *name, const char *key, const char *type, const char *value)
{
    class_attr_addattr_parse(c, name, key, gensym(type), 0, value);
}

// The style record serves the attribute's value under key until the box sets its own.
void follow_style(t_class *c, const char *name, const char *key)
{
    mark(c, name, "styleable", "long", "1");
    if (key) mark(c, name, "stylemap", "symbol", key);
}

// Files older than the modern look drew object boxes in these colours.
void add_legacy_default(t_class *c, t_hashtab *table, const char *name, const char *value)
{
    mark(c, name, "legacydefault", "atom", value);
    hashtab_storesym(table, gensym(name), gensym(name));
}

struct Mark {
    const char *attribute, *key, *type, *value;
};

constexpr Mark bgcolor_marks[] = {
    {"bgcolor", "paint", "long", "1"},
    {"bgcolor", "style", "symbol", "rgba"},
    {"bgcolor", "label", "symbol", "\"Background Color\""},
    {"bgcolor", "category", "symbol", "Color"},
    {"bgcolor", "save", "long", "1"},
    {"bgcolor", "preview", "symbol", "rect_fill"},
    {"bgcolor", "default", "float64", "0.2 0.2 0.2 1."},
};

constexpr Mark color_marks[] = {
    {"bordercolor", "alias", "symbol", "color"},
    {"bordercolor", "save", "long", "0"},
    {"bordercolor", "nodefaultname", "long", "1"},
    {"bordercolor", "invisible", "long", "1"},
    {"color", "label", "symbol", "\"Border Color\""},
    {"color", "msgattrname", "symbol", "bordercolor"},
    {"color", "preview", "symbol", "horizontal_lines"},
    {"textcolor", "preview", "symbol", "text_letter"},
    {"patching_rect", "default", "atom", "0. 0. 100. 0."},
};

template <size_t N>
void mark_all(t_class *c, const Mark (&marks)[N])
{
    for (const Mark &m : marks) mark(c, m.attribute, m.key, m.type, m.value);
}

// The box attribute's own setter of "color", kept when the object box's replaces it.
t_attr_setter box_color_set = nullptr;  // set while the class is built

// A colour set on the box is its own from then on: the bars no longer follow the style.
t_zol_err color_set(void *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *b = static_cast<t_newobj *>(x);
    if (!b || !box_color_set) return ZOL_ERR_INVALID_PTR;
    const char was = b->color_own;
    b->color_own = 1;  // before the setter tells the views, which may paint at once
    const t_zol_err err = box_color_set(x, attribute, ac, av);
    if (err != ZOL_ERR_NONE) b->color_own = was;
    return err;
}

t_zol_err color_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double rgba[4];
    newobj_bordercolour(static_cast<t_jbox *>(x), rgba);
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
    return atom_copytooutarray(4, atoms, ac, av);
}

// "styleinherited": the border colour comes from the style chain until set on the box.
t_atom_long color_inherited(t_object *x, t_symbol *name) noexcept
{
    static t_symbol *const color = gensym("color");
    return x && name == color && !reinterpret_cast<t_newobj *>(x)->color_own ? 1 : 0;
}

void take_color_accessors(t_class *c)
{
    t_object *color = class_attr_get(c, gensym("color"));
    if (!color) return;
    box_color_set = reinterpret_cast<t_attr_setter>(attr_accessor(color, 0));
    object_method(color, gensym("setmethod"), gensym("get"), as_method(color_get));
    object_method(color, gensym("setmethod"), gensym("set"), as_method(color_set));
    class_addcodemethod(c, as_method(color_inherited), "styleinherited");
}

// "bordercolor" reads and writes the same field as "color", for messages that use that name.
void add_bordercolor(t_class *c)
{
    t_object *color = class_attr_get(c, gensym("color"));
    if (!color) return;
    class_addattr(c, attr_offset_array_new("bordercolor", gensym("float64"), 4, 0,
                                           as_method(color_get), as_method(color_set), 0,
                                           offsetof(t_jbox, b_color)));
}

}  // namespace

void newobj_bordercolour(t_jbox *x, double *rgba) noexcept
{
    if (!x || !rgba) return;
    for (int i = 0; i < 4; ++i) rgba[i] = x->b_color[i];
    if (reinterpret_cast<t_newobj *>(x)->color_own) return;
    // Every box painted asks: the name is interned once.
    static t_symbol *const color = gensym("color");
    t_object *attribute = object_attr_get(&x->b_ob, color);
    t_atom room[4];
    int32_t ac = 4;
    t_atom *av = room;
    if (!attribute || styleattr_get(x, attribute, &ac, &av) != ZOL_ERR_NONE) return;
    if (av && ac >= 3) {
        for (int i = 0; i < 3; ++i) rgba[i] = atom_getfloat(&av[i]);
        rgba[3] = ac >= 4 ? atom_getfloat(&av[3]) : 1.0;
    }
    if (av != room) sysmem_freeptr(av);
}

void newobj_addattributes(t_class *c) noexcept
{
    if (!c) return;
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr,
                                           0, offsetof(t_newobj, bgcolor)));
    mark_all(c, bgcolor_marks);
    take_color_accessors(c);
    add_bordercolor(c);
    mark_all(c, color_marks);
    follow_style(c, "color", "accentcolor");
    follow_style(c, "textcolor", "textcolor_inverse");
    for (const char *name : {"fontname", "fontface", "fontsize", "textjustification", "bgcolor"})
        follow_style(c, name, nullptr);
    for (const char *name : {"color", "bgcolor"}) jbox_translatelook(c, gensym(name));
    t_hashtab *legacy = hashtab_new(0);
    if (!legacy) return;
    add_legacy_default(c, legacy, "textcolor", "0. 0. 0. 1.");
    add_legacy_default(c, legacy, "bgcolor", "1. 1. 1. 1.");
    class_extra_store(c, gensym("legacydefaults"), reinterpret_cast<t_object *>(legacy));
}
