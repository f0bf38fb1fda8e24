// SPDX-License-Identifier: GPL-3.0-or-later
/* The steps every small user-interface box takes: its class made from a box dictionary, the
   box started as its own object, its dictionary's attributes applied, and the few drawing
   calls they all use. The classes are made with the stock box classes, so any patcher made
   after start-up finds them. Main thread. */
#include "outside/boxes/uibox_internal.h"

#include <cstdio>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_jfont.h"

void uiboxes_initclasses(void) noexcept
{
    message_box_initclass();
    comment_box_initclass();
    button_box_initclasses();
    toggle_box_initclass();
    number_box_initclasses();
    stageline_box_initclass();
}

t_class *uibox_class_new(const char *name, method constructor, method destructor, size_t size,
                         int32_t flags, double width, double height) noexcept
{
    t_class *c = class_new(name, constructor, destructor, static_cast<int32_t>(size), nullptr,
                           ZOL_ARG_OBJ, 0);
    if (!c) return nullptr;
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, flags);
    char rect[64];
    std::snprintf(rect, sizeof rect, "0. 0. %.1f %.1f", width, height);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, rect);
    return c;
}

t_zol_err uibox_start(t_jbox *b, int32_t flags, t_dictionary *d) noexcept
{
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(b, flags, 1, &a) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    b->b_firstin = &b->b_ob;
    return ZOL_ERR_NONE;
}

void uibox_finish(t_jbox *b, t_dictionary *d) noexcept
{
    if (d) attr_dictionary_process(b, d);
    jbox_ready(b);
}

void uibox_addcolor(t_class *c, const char *name, const char *label, size_t offset) noexcept
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           static_cast<int32_t>(offset)));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "label", gensym("symbol"), 0, label);
    class_attr_addattr_parse(c, name, "category", gensym("symbol"), 0, "Color");
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

void uibox_fill(t_jgraphics *g, const double *rgba, double width, double height) noexcept
{
    jgraphics_set_source_rgba(g, rgba[0], rgba[1], rgba[2], rgba[3]);
    jgraphics_rectangle(g, 0.0, 0.0, width, height);
    jgraphics_fill(g);
}

void uibox_frame(t_jgraphics *g, const double *rgba, double width, double height) noexcept
{
    jgraphics_set_source_rgba(g, rgba[0], rgba[1], rgba[2], rgba[3]);
    jgraphics_set_line_width(g, 1.0);
    jgraphics_rectangle(g, 0.5, 0.5, width - 1.0, height - 1.0);
    jgraphics_stroke(g);
}

void uibox_text(t_jbox *b, t_jgraphics *g, const char *text, const double *rgba, double x,
                double y, double width, double height, int32_t justification) noexcept
{
    // The toolkit's justification bits: 1 left, 4 across the middle, 32 down the middle.
    constexpr int32_t left = 1, across = 4, middle = 32;
    constexpr int32_t one_line_ellipsis = 3;
    t_jfont *font = jbox_createfont(&b->b_ob);
    t_jtextlayout *layout = font ? jtextlayout_create() : nullptr;
    if (layout) {
        jtextlayout_set(layout, text, font, x, y, width, height,
                        (justification == 1 ? across : left) | middle, one_line_ellipsis);
        jtextlayout_settextcolor(layout, rgba);
        jtextlayout_draw(layout, g);
        jtextlayout_destroy(layout);
    }
    if (font) jfont_destroy(font);
}

void uibox_setupfield(t_jbox *b, double margin, t_dictionary *d) noexcept
{
    static const double light[4] = {235.0 / 255.0, 234.0 / 255.0, 238.0 / 255.0, 1.0};
    t_object *field = b ? jbox_textfield(b) : nullptr;
    if (!field) return;
    // As an object box's field: edited only once the view is unlocked (a click in a locked
    // view is the box's), its width fixed by the text, and the margins.
    const double margins[4] = {margin, margin, margin, margin};
    jbox_fieldmethod(field, gensym("objectboxsetup"), margins);
    // A class whose text colour follows the style chain has it in its field already.
    if (jbox_textcolor_isinherited(&b->b_ob)) return;
    if (!d || !dictionary_hasentry(d, gensym("textcolor")))
        object_attr_setdouble_array(field, gensym("textcolor"), 4, light);
}

void *uibox_enter(t_jbox *b) noexcept
{
    t_object *field = jbox_textfield(b);
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    if (!text) return nullptr;
    char *cursor = text;
    atombuf_parsetext(&b->b_binbuf, &cursor, static_cast<t_atom_long>(size), 0);
    jbox_redraw(b);
    return nullptr;
}
