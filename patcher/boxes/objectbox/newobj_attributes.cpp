// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box class adds to the box attributes: its background colour, a second name
   for its border colour, the style keys its colours follow, and the colours older files
   relied on without writing them. Main thread, while the class is built. */
#include <cstddef>
#include <initializer_list>

#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"
#include "zol_hashtab.h"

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

// "bordercolor" reads and writes the same field as "color", for messages that use that name.
void add_bordercolor(t_class *c)
{
    t_object *color = class_attr_get(c, gensym("color"));
    if (!color) return;
    class_addattr(c, attr_offset_array_new("bordercolor", gensym("float64"), 4, 0, nullptr,
                                           attr_accessor(color, 0), 0,
                                           offsetof(t_jbox, b_color)));
}

}  // namespace

void newobj_addattributes(t_class *c) noexcept
{
    if (!c) return;
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr,
                                           0, offsetof(t_newobj, bgcolor)));
    mark_all(c, bgcolor_marks);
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
